-- The five tables of qtv.mdb. Column order matters: the program reads and
-- writes most columns by position. Text compares ignoring letter case.

-- The print queue: one row per label waiting for the next sheet.
CREATE TABLE back (
    "第1项" TEXT COLLATE NOCASE,
    "第2项" TEXT COLLATE NOCASE,
    "第3项" TEXT COLLATE NOCASE,
    "第4项" TEXT COLLATE NOCASE,
    "第5项" TEXT COLLATE NOCASE,
    "第6项" TEXT COLLATE NOCASE,
    "第7项" TEXT COLLATE NOCASE,
    "备用" TEXT COLLATE NOCASE,
    "记录个数" INTEGER
);

-- The product master.
CREATE TABLE hwxx (
    "商品编码" TEXT COLLATE NOCASE,
    "品名" TEXT COLLATE NOCASE,
    "产地" TEXT COLLATE NOCASE,
    "规格" TEXT COLLATE NOCASE,
    "检验员" TEXT COLLATE NOCASE
);

-- The label field order: the first row counts.
CREATE TABLE sz (
    "第1项" TEXT COLLATE NOCASE,
    "第2项" TEXT COLLATE NOCASE,
    "第3项" TEXT COLLATE NOCASE,
    "第4项" TEXT COLLATE NOCASE,
    "第5项" TEXT COLLATE NOCASE,
    "第6项" TEXT COLLATE NOCASE,
    "第7项" TEXT COLLATE NOCASE,
    "第8项" TEXT COLLATE NOCASE
);

-- Position of each of the 112 text boxes of the sheet, in twips.
CREATE TABLE bqsz (
    "字段" TEXT COLLATE NOCASE,
    "上端" REAL,
    "左端" REAL
);

-- Sheet-wide settings: margins in twips, font size in points.
CREATE TABLE bbsz (
    "上边距" REAL,
    "下边距" REAL,
    "左边距" REAL,
    "右边距" REAL,
    "字号" REAL
);
