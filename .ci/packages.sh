# The Debian packages that building Vesperin and running its tests need, and
# the check that they are there; sourced by run.sh, test.sh and .ci/run.
# (The fixture scripts, run by hand, also want python3-ephem.) The last line
# builds and checks the Debian package: cpack's shlibdeps needs dpkg-dev and
# file; strip and readelf are binutils'.
vesperin_packages="cmake g++ make pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev python3
  liberfa-dev libcli11-dev libhowardhinnant-date-dev tzdata libical-dev librsvg2-bin libcairo2-dev
  fonts-dejavu-core poppler-utils groff man-db libgeonames-dev nlohmann-json3-dev python3-jsonschema chromium tidy
  strace dpkg-dev file binutils lintian"

# Installs what is missing when run as root (as on a fresh machine or in CI);
# otherwise names the missing packages and the one line that installs them,
# and stops.
vesperin_ensure_packages() {
  command -v dpkg >/dev/null 2>&1 || return 0  # not Debian: the build says what it misses
  missing=""
  for package in $vesperin_packages; do
    dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing the missing Debian packages:$missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q $missing
    return 0
  fi
  echo "Missing Debian packages:$missing" >&2
  echo "Install them with:  sudo apt-get install$missing" >&2
  exit 1
}
