#!/usr/bin/env bash
# Checks the desktop entry and the MIME definitions as the desktop reads
# them: both validate, the types are new to shared-mime-info, the database
# built from them maps each extension to its type, and the entry names every
# type defined there and no type that nothing defines.
# Usage: check_desktop_files.sh DESKTOP-ENTRY MIME-XML
set -euo pipefail
entry=$1
xml=$2
system=/usr/share/mime/packages/freedesktop.org.xml
for tool in desktop-file-validate xmllint update-mime-database; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done

desktop-file-validate "$entry"
xmllint --noout "$xml"

types=$(xmllint --xpath '//*[local-name()="mime-type"]/@type' "$xml" | sed -E 's/ *type="([^"]*)"/\1\n/g' | sed '/^$/d')
[[ -n "$types" ]] || { echo "no types in $xml"; exit 1; }
for type in $types; do
  if [[ -f "$system" ]] && grep -q "type=\"$type\"" "$system"; then
    echo "$type is already defined by shared-mime-info"; exit 1
  fi
done

db=$(mktemp -d)
trap 'rm -rf "$db"' EXIT
mkdir "$db/packages"
cp "$xml" "$db/packages/korpel.xml"
update-mime-database "$db" 2>/dev/null
for ext in prg p00 d64 d71 d81 t64 crt vsf korpel; do
  grep -Eq "^[0-9]+:application/x-[a-z0-9-]+:\*\.$ext$" "$db/globs2" || { echo "no type for *.$ext"; exit 1; }
  if [[ -f "$system" ]] && grep -q "pattern=\"\*\.$ext\"" "$system"; then
    # An extension shared with another type needs a magic of ours to tell them apart.
    xmllint --xpath "//*[local-name()='mime-type'][*[local-name()='glob'][@pattern='*.$ext']]/*[local-name()='magic']" "$xml" >/dev/null 2>&1 ||
      { echo "*.$ext already has a type in shared-mime-info and ours has no magic"; exit 1; }
  fi
done
# SID tunes keep shared-mime-info's own type, which the entry must name.
if [[ -f "$system" ]] && grep -q 'type="audio/prs.sid"' "$system"; then
  sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | grep -qx "audio/prs.sid" || { echo "the entry does not declare audio/prs.sid"; exit 1; }
fi

declared=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d')
[[ -n "$declared" ]] || { echo "the entry declares no MimeType"; exit 1; }
for type in $declared; do
  grep -qx "$type" <<<"$types" || { [[ -f "$system" ]] && grep -q "type=\"$type\"" "$system"; } ||
    { echo "the entry names $type, which nothing defines"; exit 1; }
done
for type in $types; do
  grep -qx "$type" <<<"$declared" || { echo "the entry does not declare $type"; exit 1; }
done
echo "desktop files ok"
