#!/usr/bin/env bash
# Each manual page must format without a single warning (groff -ww warns of
# everything; its status stays 0, so what it says is the verdict).
# Usage: check_man_pages.sh GROFF PAGE...
groff=$1
shift
[ $# -gt 0 ] || { echo "no manual pages given"; exit 1; }
failed=0
for page in "$@"; do
    said=$(LC_ALL=C.UTF-8 "$groff" -man -ww -z "$page" 2>&1) || failed=1
    if [ -n "$said" ]; then
        echo "$page:"
        echo "$said"
        failed=1
    fi
    # The page names itself and has the sections a reader looks for.
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS"; do
        grep -q "^\.SH \"\?$section\"\?$" "$page" || { echo "$page: no $section section"; failed=1; }
    done
    grep -q "@[A-Z_]*@" "$page" && { echo "$page: a placeholder is left"; failed=1; }
done
exit $failed
