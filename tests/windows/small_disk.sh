#!/usr/bin/env bash
# The files test's full disk under Wine: a file system of 256 KiB of its own (a tmpfs, which
# only root may mount; otherwise the test is skipped, status 77), which the writes fill, so that
# Windows reports the disk full.
# Usage: small_disk.sh FILES_TEST_EXE
set -euo pipefail
work=$(mktemp -d)
mkdir "$work/small"
if ! mount -t tmpfs -o size=256k rilo-small "$work/small" 2>/dev/null; then
  rmdir "$work/small" "$work"
  echo "cannot mount a small file system here (not root): skipped"
  exit 77
fi
trap 'umount "$work/small"; rm -rf "$work"' EXIT
RILO_TEST_SMALL_FOLDER=$(winepath -w "$work/small") wine "$1" --gtest_filter='WriteFile.AFailedWrite*'
