# Sourced by the build scripts: `jobs` becomes the number of jobs a build or
# a test run takes at once, HOLTER_JOBS when it is set, else every core. A
# value that is not a number of jobs ends the script with one line.
jobs=${HOLTER_JOBS:-$(nproc)}
if [[ ! $jobs =~ ^[1-9][0-9]{0,3}$ ]]; then
  echo "$(basename "$0" .sh): HOLTER_JOBS is \"$HOLTER_JOBS\", not a number of jobs from 1 to 9999" >&2
  exit 1
fi
