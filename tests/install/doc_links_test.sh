#!/usr/bin/env bash
# Every relative link of the README and the manual (Markdown links and
# pictures, and the src of an <img>) names a file that exists, and a link
# with a #fragment names a heading of that file, by the anchor that code
# hosts make of a heading: lower case, punctuation dropped, spaces as
# hyphens, -1, -2, ... after a repeated one. Links into code blocks and code
# spans are not links. The manual is installed beside the README with the
# same layout, so what holds here holds there.
# Usage: doc_links_test.sh PROJECT_ROOT
set -euo pipefail
# shellcheck source=tests/install/failures.sh
source "$(dirname "$0")/failures.sh"
cd "$1"

# The lines of FILE outside fenced code blocks.
unfenced() {
  awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced' "$1"
}

# The anchors of FILE's headings, one a line; a code span's text counts.
anchors() {
  unfenced "$1" | sed -n 's/^#\{1,6\}[[:space:]]\{1,\}//p' |
    tr '[:upper:]' '[:lower:]' |
    sed -e 's/[][!"#$%&'\''()*+,./:;<=>?@\\^`{|}~]//g' -e 's/[[:space:]]/-/g' |
    awk '{ n = seen[$0]++; print (n ? $0 "-" n : $0) }'
}

links=0
for file in README.md docs/*.md; do
  dir=$(dirname "$file")
  while IFS= read -r target; do
    case "$target" in
      *://* | mailto:*) continue ;;
    esac
    links=$((links + 1))
    path=${target%%#*}
    fragment=
    [ "$path" = "$target" ] || fragment=${target#*#}
    if [ -z "$path" ]; then
      resolved=$file
    else
      resolved=$dir/$path
    fi
    if [ ! -e "$resolved" ]; then
      fail "$file links to $target: there is no $resolved"
      continue
    fi
    if [ -n "$fragment" ]; then
      if [[ $resolved != *.md ]]; then
        fail "$file links to $target: only a Markdown file has headings"
      elif ! anchors "$resolved" | grep -qxF -- "$fragment"; then
        fail "$file links to $target: $resolved has no heading with the anchor #$fragment"
      fi
    fi
  done < <(unfenced "$file" | sed 's/`[^`]*`//g' |
    { grep -oE '\]\([^) ]+( "[^"]*")?\)|<img [^>]*src="[^"]+"' || true; } |
    sed -E -e 's/^\]\(([^) ]+).*/\1/' -e 's/.*src="([^"]+)"$/\1/')
done

[ $failed -eq 0 ] && echo "the $links relative links of README.md and docs/ resolve"
exit $failed
