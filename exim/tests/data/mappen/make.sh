#!/usr/bin/env bash
# Makes the workbooks of the refused-format tests from ../textquelle/quelle.fods,
# each renamed to .xls as users hand them on:
#   lo_xlsx.xls    LibreOffice Calc, Excel 2007-365 (.xlsx)
#   lo_ods.xls     LibreOffice Calc, OpenDocument spreadsheet (.ods)
#   gnumeric_xlsx.xls      Gnumeric, Office Open XML (.xlsx)
#   gnumeric_excel95.xls   Gnumeric, Excel 5.0/95 (BIFF7 in a compound file;
#                          LibreOffice 7.4 no longer writes it)
# Run it here: ./make.sh (needs soffice and ssconvert).
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=../textquelle/quelle.fods
lo() {
  soffice -env:UserInstallation=file://$work/profile --headless --convert-to "$2" --outdir "$work/out" "$src" >/dev/null
  mv "$work/out/quelle.$3" "$1"
}
lo lo_xlsx.xls xlsx xlsx
lo lo_ods.xls ods ods
cp lo_ods.xls "$work/quelle.ods"
ssconvert -T Gnumeric_Excel:xlsx2 "$work/quelle.ods" "$work/g.xlsx" 2>/dev/null
mv "$work/g.xlsx" gnumeric_xlsx.xls
ssconvert -T Gnumeric_Excel:excel_biff7 "$work/quelle.ods" "$work/g95.xls" 2>/dev/null
mv "$work/g95.xls" gnumeric_excel95.xls
