#!/usr/bin/env bash
# Makes the import text files of the text-source tests from quelle.fods
# (four people: a ";" in a name, a line break, doubled quotes, umlauts, a
# qualification longer than its field, a character outside Windows-1252)
# with LibreOffice Calc and Gnumeric, as their users save them:
#   lo_semikolon_utf8.csv   LibreOffice, ";" , every text quoted, UTF-8
#   lo_semikolon_bom.csv    the same with a byte-order mark in front, laid on by
#                           hand (this LibreOffice 7.4 has no option for it;
#                           7.6 and Excel's "CSV UTF-8" write the same bytes)
#   lo_tab_utf8.txt         LibreOffice, TAB, every text quoted, UTF-8
#   lo_semikolon_ansi.csv   LibreOffice, ";", quoted where needed, Windows-1252
#   gnumeric_komma.csv      Gnumeric's default: ",", quoted where needed, UTF-8
#   gnumeric_semikolon.txt  Gnumeric, ";", quoted where needed, CR LF, UTF-8
#   gnumeric_utf16.csv      Gnumeric, ";", every field quoted, CR LF, UTF-16
#                           with its byte-order mark (Gnumeric writes a mark
#                           only in UTF-16 and UTF-32)
#   gnumeric_utf16_tab.txt  Gnumeric, TAB, quoted where needed, CR LF, UTF-16
#                           with its mark, as Excel's "Unicode text"
# and from adressen.fods (five addresses with umlauts, a ";" and quotes in
# names) the file of the address import through the started program:
#   adressen_lo.csv         LibreOffice, ";", every text quoted, UTF-8
# Run it here: ./make.sh (needs soffice and ssconvert).
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lo() {
  local src=${3:-quelle}
  soffice -env:UserInstallation=file://$work/profile --headless \
    --convert-to "csv:Text - txt - csv (StarCalc):$2" --outdir "$work/out" $src.fods >/dev/null
  mv "$work/out/$src.csv" "$1"
}
lo lo_semikolon_utf8.csv 59,34,76,1,,0,true
{ printf '\xEF\xBB\xBF'; cat lo_semikolon_utf8.csv; } > lo_semikolon_bom.csv
lo lo_tab_utf8.txt 9,34,76,1,,0,true
lo lo_semikolon_ansi.csv 59,34,1,1,,0,false
lo adressen_lo.csv 59,34,76,1,,0,true adressen
soffice -env:UserInstallation=file://$work/profile --headless --convert-to ods --outdir "$work" quelle.fods >/dev/null
ssconvert "$work/quelle.ods" gnumeric_komma.csv 2>/dev/null
ssconvert -O 'separator=; quoting-mode=auto eol=windows' "$work/quelle.ods" gnumeric_semikolon.txt 2>/dev/null
ssconvert -T Gnumeric_stf:stf_assistant -O 'separator=; quoting-mode=always charset=UTF-16 eol=windows' \
  "$work/quelle.ods" gnumeric_utf16.csv 2>/dev/null
ssconvert -T Gnumeric_stf:stf_assistant -O "separator=\"$(printf '\t')\" quoting-mode=auto charset=UTF-16 eol=windows" \
  "$work/quelle.ods" gnumeric_utf16_tab.txt 2>/dev/null
