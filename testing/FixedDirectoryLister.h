/*
 * List gives the listing from the constructor for every pattern and never fails; lastPattern keeps
 * the latest pattern, so that a test can see what was asked for.
 */
#pragma once
// A directory listing given in advance, for tests.

#include <utility>

#include "console/DirectoryListing.h"

namespace vesperin {

class FixedDirectoryLister : public DirectoryLister {
public:
    explicit FixedDirectoryLister(DirectoryListing listing) : listing_(std::move(listing)) {}
    bool List(std::string_view pattern, DirectoryListing& listing, RunError&) override {
        lastPattern = std::string(pattern);
        listing = listing_;
        return true;
    }
    std::string lastPattern;

private:
    DirectoryListing listing_;
};

}  // namespace vesperin
