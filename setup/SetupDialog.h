#pragma once
// The set-up dialog of moonrise: the two introduction screens, the site
// (typed in or loaded from a location file), the start date and day count,
// the offer to save a typed-in site, INITAL.DAT, and the calculation screen.
// INITAL.DAT is staged in the run's files, to be committed with MOON.DAT.

#include "console/Console.h"
#include "console/DirectoryListing.h"
#include "console/ErrorReport.h"
#include "files/FileSet.h"
#include "files/InitialFile.h"
#include "files/LocationFile.h"

namespace vesperin {

// Runs the whole dialog and fills the parameters. On success the location
// file (if saved) is written, INITAL.DAT is added to runFiles and the
// calculation screen is showing with the cursor after "NOW CALCULATING".
// False with the error when a file fails or the keyboard input ends; a
// location file written before stays. A save name that the cut to 8
// characters changes, and whose file holds another site, is asked again.
bool RunSetupDialog(Console& console, DirectoryLister& lister, RunParameters& parameters, FileSet& runFiles,
                    RunError& error);


}  // namespace vesperin
