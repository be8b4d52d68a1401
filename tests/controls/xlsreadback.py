# Reads an .xls file with xlrd (an independent reader) and prints what it
# found as JSON: sheets with their cells (type, value, number format, bold by
# the font weight), the shared-string count, and checks of the raw workbook
# stream: record sizes, record counts of the globals and whether every EXTSST
# entry points at the start of its string.
import json
import os
import struct
import sys

import xlrd
from xlrd import compdoc

path = sys.argv[1]
log = sys.stderr
# on_demand keeps the shared-string table after loading
book = xlrd.open_workbook(path, formatting_info=True, on_demand=True, logfile=log)

sheets = []
for index in range(book.nsheets):
    sh = book.sheet_by_index(index)
    rows = []
    for r in range(sh.nrows):
        row = []
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            xf = book.xf_list[cell.xf_index]
            fmt = book.format_map[xf.format_key].format_str
            bold = book.font_list[xf.font_index].weight >= 700
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_DATE:
                value = list(xlrd.xldate_as_tuple(value, book.datemode))
            row.append([cell.ctype, value, fmt, bold])
        rows.append(row)
    sheets.append({"name": sh.name, "rows": rows})

with open(path, "rb") as f:
    data = f.read()
stream = bytes(compdoc.CompDoc(data, logfile=open(os.devnull, "w")).get_named_stream("Workbook"))

max_size = 0
pos = 0
counts = {}
globals_done = False
extsst = None
record_starts = {}
while pos + 4 <= len(stream):
    rtype, size = struct.unpack_from("<HH", stream, pos)
    if rtype == 0 and size == 0 and globals_done and stream[pos:].strip(b"\0") == b"":
        break   # padding after the last sheet
    max_size = max(max_size, size)
    if not globals_done:
        counts["%04X" % rtype] = counts.get("%04X" % rtype, 0) + 1
        record_starts[pos] = rtype
        if rtype == 0x00FF:
            extsst = stream[pos + 4:pos + 4 + size]
        if rtype == 0x000A:
            globals_done = True
    pos += 4 + size

extsst_errors = []
if extsst is not None:
    per_bucket = struct.unpack_from("<H", extsst, 0)[0]
    buckets = (len(extsst) - 2) // 8
    expected = (len(book._sharedstrings) + per_bucket - 1) // per_bucket
    if buckets != expected:
        extsst_errors.append("bucket count %d, expected %d" % (buckets, expected))
    for k in range(buckets):
        ib, cb = struct.unpack_from("<IH", extsst, 2 + 8 * k)
        start = ib - cb
        if record_starts.get(start) not in (0x00FC, 0x003C):
            extsst_errors.append("bucket %d: no SST/CONTINUE record at %d" % (k, start))
            continue
        rec_end = start + 4 + struct.unpack_from("<H", stream, start + 2)[0]
        cch, flags = struct.unpack_from("<HB", stream, ib)
        wide = flags & 1
        n = min(cch, (rec_end - ib - 3) // (2 if wide else 1))
        raw = stream[ib + 3:ib + 3 + n * (2 if wide else 1)]
        text = raw.decode("utf-16-le" if wide else "latin-1")
        want = book._sharedstrings[k * per_bucket]
        if cch != len(want) or not want.startswith(text):
            extsst_errors.append("bucket %d: string %r does not start at %d" % (k, want[:20], ib))

json.dump({
    "sheets": sheets,
    "sharedStrings": len(book._sharedstrings),
    "maxRecordSize": max_size,
    "globalsRecords": counts,
    "extsstErrors": extsst_errors,
}, sys.stdout, ensure_ascii=False)
