#include "schema.h"

namespace ravel::server {

namespace {

// Version 1: who may log in from which workstation, for which account.
Migration version1()
{
    return {1, QStringLiteral("users, accounts, representatives, settings"), {
        QStringLiteral("CREATE TABLE settings ("
                       " key TEXT PRIMARY KEY,"
                       " value TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE representatives ("
                       " satici_no INTEGER PRIMARY KEY,"
                       " name TEXT NOT NULL,"
                       " phone TEXT NOT NULL DEFAULT '',"
                       " email TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE accounts ("
                       " carino INTEGER PRIMARY KEY,"
                       " carikod TEXT NOT NULL UNIQUE,"
                       " name TEXT NOT NULL,"
                       " city TEXT NOT NULL DEFAULT '',"
                       " district TEXT NOT NULL DEFAULT '',"
                       " address1 TEXT NOT NULL DEFAULT '',"
                       " address2 TEXT NOT NULL DEFAULT '',"
                       " phone1 TEXT NOT NULL DEFAULT '',"
                       " phone2 TEXT NOT NULL DEFAULT '',"
                       " fax1 TEXT NOT NULL DEFAULT '',"
                       " gsm TEXT NOT NULL DEFAULT '',"
                       " email TEXT NOT NULL DEFAULT '',"
                       " tax_office TEXT NOT NULL DEFAULT '',"
                       " tax_number TEXT NOT NULL DEFAULT '',"
                       " contact TEXT NOT NULL DEFAULT '',"
                       " satici_no INTEGER REFERENCES representatives(satici_no))"),
        QStringLiteral("CREATE TABLE users ("
                       " sirano INTEGER PRIMARY KEY,"
                       " machine_id TEXT UNIQUE,"
                       " adi TEXT NOT NULL UNIQUE,"
                       " sifre TEXT NOT NULL,"
                       " musteri_tipi INTEGER NOT NULL,"
                       " aktif INTEGER NOT NULL DEFAULT 1,"
                       " kullanici_mail TEXT NOT NULL DEFAULT '',"
                       " carino INTEGER REFERENCES accounts(carino),"
                       " satici_no INTEGER REFERENCES representatives(satici_no))"),
        QStringLiteral("CREATE INDEX users_by_kind ON users(musteri_tipi, machine_id)"),
        // The client version the server publishes as current.
        QStringLiteral("INSERT INTO settings(key, value) VALUES ('client_version', '11')"),
    }};
}


// Version 2: the business: catalogue with prices and discounts, baskets,
// orders, logistics choices, the account's books, promotions and the mail
// outbox. Money and quantities are REAL; dates are ISO text
// ("YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS").
Migration version2()
{
    return {2, QStringLiteral("catalogue, baskets, orders, logistics, books, promotions, outbox"), {
        // Payment terms of an account (days until a debit is due).
        QStringLiteral("ALTER TABLE accounts ADD COLUMN payment_days INTEGER NOT NULL DEFAULT 30"),
        QStringLiteral("CREATE TABLE brands ("
                       " brand_no INTEGER PRIMARY KEY,"
                       " name TEXT NOT NULL UNIQUE)"),
        // One row per picture kind; stocks of the same part type share one.
        // Despite its name, jpeg holds the picture in any format the client
        // decodes (JPEG, PNG, GIF, BMP); NULL: drawn from the stock's data.
        QStringLiteral("CREATE TABLE stock_pictures ("
                       " picture_no INTEGER PRIMARY KEY,"
                       " caption TEXT NOT NULL,"
                       " jpeg BLOB)"),
        QStringLiteral("CREATE TABLE stocks ("
                       " stokno INTEGER PRIMARY KEY,"
                       " barkod TEXT NOT NULL,"
                       " adi TEXT NOT NULL,"
                       " digeradi TEXT NOT NULL DEFAULT '',"
                       " brand_no INTEGER NOT NULL REFERENCES brands(brand_no),"
                       " model TEXT NOT NULL DEFAULT '',"
                       " finishkod TEXT NOT NULL DEFAULT '',"
                       " oem1 TEXT NOT NULL DEFAULT '',"
                       " oem2 TEXT NOT NULL DEFAULT '',"
                       " oem3 TEXT NOT NULL DEFAULT '',"
                       " oem4 TEXT NOT NULL DEFAULT '',"
                       " dpkod TEXT NOT NULL DEFAULT '',"
                       " ureticikodu TEXT NOT NULL DEFAULT '',"
                       " anagrup TEXT NOT NULL DEFAULT '',"
                       " ozelkod TEXT NOT NULL DEFAULT '',"
                       " pkod TEXT NOT NULL DEFAULT '',"
                       " barkodno TEXT NOT NULL DEFAULT '',"
                       " birim TEXT NOT NULL DEFAULT 'ADET',"
                       " kdv REAL NOT NULL,"
                       " list_price REAL NOT NULL,"
                       " campaign_price REAL NOT NULL DEFAULT 0,"   // 0: no campaign price
                       " is_new INTEGER NOT NULL DEFAULT 0,"
                       " campaign INTEGER NOT NULL DEFAULT 0,"      // K: > 0 campaign item
                       " durum INTEGER NOT NULL DEFAULT 1 CHECK (durum BETWEEN 0 AND 6),"
                       " picture_no INTEGER REFERENCES stock_pictures(picture_no),"  // NULL: no picture
                       " kalan REAL NOT NULL DEFAULT 0,"
                       " alinan_siparis REAL NOT NULL DEFAULT 0,"
                       " verilen_siparis REAL NOT NULL DEFAULT 0,"
                       // Codes, names and brand folded the Turkish way, blank separated.
                       " search_text TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX stocks_by_brand ON stocks(brand_no)"),
        QStringLiteral("CREATE INDEX stocks_new ON stocks(is_new) WHERE is_new <> 0"),
        QStringLiteral("CREATE INDEX stocks_campaign ON stocks(campaign) WHERE campaign > 0"),
        // Discount rates of an account; brand_no 0 is the account's general rate,
        // another brand_no overrides it for that brand.
        QStringLiteral("CREATE TABLE account_discounts ("
                       " carino INTEGER NOT NULL REFERENCES accounts(carino),"
                       " brand_no INTEGER NOT NULL DEFAULT 0,"
                       " ind1 REAL NOT NULL DEFAULT 0,"
                       " ind2 REAL NOT NULL DEFAULT 0,"
                       " ind3 REAL NOT NULL DEFAULT 0,"
                       " ind4 REAL NOT NULL DEFAULT 0,"
                       " PRIMARY KEY (carino, brand_no))"),
        QStringLiteral("CREATE TABLE basket_lines ("
                       " sirano INTEGER PRIMARY KEY,"
                       " carino INTEGER NOT NULL REFERENCES accounts(carino),"
                       " stokno INTEGER NOT NULL REFERENCES stocks(stokno),"
                       " barkod TEXT NOT NULL,"
                       " stokadi TEXT NOT NULL,"
                       " miktar REAL NOT NULL CHECK (miktar > 0),"
                       " kdv REAL NOT NULL,"
                       " birimfiyat REAL NOT NULL,"
                       " ind1 REAL NOT NULL DEFAULT 0,"
                       " ind2 REAL NOT NULL DEFAULT 0,"
                       " ind3 REAL NOT NULL DEFAULT 0,"
                       " ind4 REAL NOT NULL DEFAULT 0,"
                       " campaign INTEGER NOT NULL DEFAULT 0,"
                       " sec INTEGER NOT NULL DEFAULT 0,"
                       " veren_sirano INTEGER REFERENCES users(sirano),"
                       " created_at TEXT NOT NULL,"
                       " aciklama TEXT NOT NULL DEFAULT '',"
                       " UNIQUE (carino, stokno))"),
        QStringLiteral("CREATE TABLE order_states ("
                       " durum INTEGER PRIMARY KEY,"     // 0 ALINDI .. 5 SEVK EDİLDİ
                       " name TEXT NOT NULL)"),
        QStringLiteral("INSERT INTO order_states(durum, name) VALUES (0, 'ALINDI'), (1, 'ONAYLANDI'),"
                       " (2, 'GÖRÜLDÜ'), (3, 'PARÇALI HAZIRLANDI'), (4, 'HAZIRLANDI'), (5, 'SEVK EDİLDİ')"),
        QStringLiteral("CREATE TABLE delivery_types ("
                       " id INTEGER PRIMARY KEY,"
                       " name TEXT NOT NULL,"
                       " sira INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE cargo_types ("
                       " id INTEGER PRIMARY KEY,"
                       " name TEXT NOT NULL,"
                       " sira INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE cargo_firms ("
                       " sirano INTEGER PRIMARY KEY,"
                       " cargo_type_id INTEGER NOT NULL REFERENCES cargo_types(id),"
                       " adi TEXT NOT NULL,"
                       " uyari TEXT NOT NULL DEFAULT '',"
                       " sira INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE orders ("
                       " idno INTEGER PRIMARY KEY,"
                       " carino INTEGER NOT NULL REFERENCES accounts(carino),"
                       " tarih TEXT NOT NULL,"
                       " veren_sirano INTEGER REFERENCES users(sirano),"
                       " teslim_id INTEGER REFERENCES delivery_types(id),"
                       " kargo_type_id INTEGER REFERENCES cargo_types(id),"
                       " cargo_firm_id INTEGER REFERENCES cargo_firms(sirano),"
                       " durum INTEGER NOT NULL DEFAULT 0 REFERENCES order_states(durum),"
                       " verenin_notu TEXT NOT NULL DEFAULT '',"   // SizinMesaj
                       " alan_notu TEXT NOT NULL DEFAULT '',"      // BizimMesaj
                       " satici_notu TEXT NOT NULL DEFAULT '',"
                       " kur TEXT NOT NULL DEFAULT 'TL',"
                       " kurtl REAL NOT NULL DEFAULT 1,"
                       " line_count INTEGER NOT NULL,"              // written with the lines
                       " tutar REAL NOT NULL DEFAULT 0,"
                       " indirim REAL NOT NULL DEFAULT 0,"
                       " vergi REAL NOT NULL DEFAULT 0,"
                       " nettutar REAL NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX orders_by_account ON orders(carino, idno)"),
        // One order line; the open balance is miktar - teslim_edilen until closed.
        QStringLiteral("CREATE TABLE order_lines ("
                       " sirano INTEGER PRIMARY KEY,"                // STOKHAR_NO
                       " idno INTEGER NOT NULL REFERENCES orders(idno),"
                       " basket_sirano INTEGER NOT NULL DEFAULT 0,"  // the basket line it came from
                       " stokno INTEGER NOT NULL REFERENCES stocks(stokno),"
                       " barkod TEXT NOT NULL,"
                       " stokadi TEXT NOT NULL,"
                       " miktar REAL NOT NULL,"
                       " kdv REAL NOT NULL,"
                       " birimfiyat REAL NOT NULL,"
                       " ilkfiyat REAL NOT NULL,"
                       " ind1 REAL NOT NULL DEFAULT 0,"
                       " ind2 REAL NOT NULL DEFAULT 0,"
                       " ind3 REAL NOT NULL DEFAULT 0,"
                       " ind4 REAL NOT NULL DEFAULT 0,"
                       " campaign INTEGER NOT NULL DEFAULT 0,"
                       " tutar REAL NOT NULL,"
                       " indirimtutar REAL NOT NULL,"
                       " netbirimfiyat REAL NOT NULL,"
                       " vergitutari REAL NOT NULL,"
                       " nettutar REAL NOT NULL,"
                       " teslim_edilen REAL NOT NULL DEFAULT 0,"
                       " closed INTEGER NOT NULL DEFAULT 0,"          // 1: balance deleted
                       " veren_sirano INTEGER REFERENCES users(sirano),"
                       " verilis_tarihi TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX order_lines_by_order ON order_lines(idno)"),
        QStringLiteral("CREATE INDEX order_lines_by_stock ON order_lines(stokno)"),
        // The account's books: invoices, collections and the statement.
        QStringLiteral("CREATE TABLE invoices ("
                       " idno INTEGER PRIMARY KEY,"
                       " carino INTEGER NOT NULL REFERENCES accounts(carino),"
                       " tarih TEXT NOT NULL,"
                       " vade_tarihi TEXT NOT NULL,"
                       " evrak TEXT NOT NULL,"
                       " tur_adi TEXT NOT NULL,"
                       " iade INTEGER NOT NULL DEFAULT 0,"
                       " tutar REAL NOT NULL DEFAULT 0,"
                       " indirim REAL NOT NULL DEFAULT 0,"
                       " kdv REAL NOT NULL DEFAULT 0,"
                       " genel_toplam REAL NOT NULL DEFAULT 0,"
                       " aciklama TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE invoice_lines ("
                       " sirano INTEGER PRIMARY KEY,"
                       " invoice_idno INTEGER NOT NULL REFERENCES invoices(idno),"
                       " stokno INTEGER REFERENCES stocks(stokno),"
                       " barkod TEXT NOT NULL,"
                       " stokadi TEXT NOT NULL,"
                       " miktar REAL NOT NULL,"
                       " birim TEXT NOT NULL DEFAULT 'ADET',"
                       " birimfiyat REAL NOT NULL,"
                       " ind1 REAL NOT NULL DEFAULT 0,"
                       " kdv REAL NOT NULL,"
                       " tutar REAL NOT NULL,"
                       " indirimtutar REAL NOT NULL DEFAULT 0,"
                       " vergitutari REAL NOT NULL,"
                       " nettutar REAL NOT NULL)"),
        QStringLiteral("CREATE INDEX invoice_lines_by_invoice ON invoice_lines(invoice_idno)"),
        QStringLiteral("CREATE TABLE collections ("
                       " idno INTEGER PRIMARY KEY,"
                       " carino INTEGER NOT NULL REFERENCES accounts(carino),"
                       " tarih TEXT NOT NULL,"
                       " evrak TEXT NOT NULL,"
                       " tur_adi TEXT NOT NULL,"                    // "Tahsilat", "Tediye"
                       " odeme_sekli TEXT NOT NULL,"                // NAKİT, KREDİ KARTI, ...
                       " tutar REAL NOT NULL,"
                       " aciklama TEXT NOT NULL DEFAULT '')"),
        // Virtual-pos payment receipts of card collections.
        QStringLiteral("CREATE TABLE receipts ("
                       " sirano INTEGER PRIMARY KEY,"
                       " collection_idno INTEGER NOT NULL UNIQUE REFERENCES collections(idno),"
                       " tarih TEXT NOT NULL,"
                       " kart_sahibi TEXT NOT NULL,"
                       " kart_no TEXT NOT NULL,"                    // masked
                       " taksit INTEGER NOT NULL DEFAULT 1,"
                       " tutar REAL NOT NULL,"
                       " onay_kodu TEXT NOT NULL)"),
        // Statement movements; IDNO of the statement is sirano. A movement
        // points at its invoice or collection when it has one.
        QStringLiteral("CREATE TABLE statement_movements ("
                       " sirano INTEGER PRIMARY KEY,"
                       " carino INTEGER NOT NULL REFERENCES accounts(carino),"
                       " tarih TEXT NOT NULL,"
                       " vade_tarihi TEXT NOT NULL,"
                       " tur_adi TEXT NOT NULL,"
                       " evrak TEXT NOT NULL DEFAULT '',"
                       " borc REAL NOT NULL DEFAULT 0,"
                       " alacak REAL NOT NULL DEFAULT 0,"
                       " kur TEXT NOT NULL DEFAULT 'TL',"
                       " aciklama TEXT NOT NULL DEFAULT '',"
                       " invoice_idno INTEGER REFERENCES invoices(idno),"
                       " collection_idno INTEGER REFERENCES collections(idno))"),
        QStringLiteral("CREATE INDEX statement_by_account ON statement_movements(carino, tarih, sirano)"),
        // Announcements; opening = 1 also makes one an opening advertisement.
        QStringLiteral("CREATE TABLE announcements ("
                       " sirano INTEGER PRIMARY KEY,"
                       " sira INTEGER NOT NULL,"
                       " baslik TEXT NOT NULL,"
                       " arama TEXT NOT NULL DEFAULT '',"
                       " opening INTEGER NOT NULL DEFAULT 0,"
                       " picture BLOB)"),
        // The three banners: slot 1 top, 2 upper strip, 3 lower strip.
        QStringLiteral("CREATE TABLE banners ("
                       " slot INTEGER PRIMARY KEY CHECK (slot BETWEEN 1 AND 3),"
                       " format TEXT NOT NULL,"
                       " content BLOB NOT NULL)"),
        QStringLiteral("CREATE TABLE scrolling_texts ("
                       " sirano INTEGER PRIMARY KEY,"
                       " text TEXT NOT NULL,"
                       " active INTEGER NOT NULL DEFAULT 1)"),
        // Mails the server is asked to send, kept until a mailer takes them.
        QStringLiteral("CREATE TABLE outbox ("
                       " sirano INTEGER PRIMARY KEY,"
                       " created_at TEXT NOT NULL,"
                       " method TEXT NOT NULL,"
                       " machine_id TEXT NOT NULL DEFAULT '',"
                       " subject TEXT NOT NULL DEFAULT '',"
                       " recipient TEXT NOT NULL DEFAULT '',"
                       " body TEXT NOT NULL,"
                       " sent_at TEXT)"),
    }};
}

// Version 3: what the account documents show beyond their amounts (times,
// representative, terms, waybill and order references, card bank), who sent
// a mail request, and the customer profile codes the representatives see.
Migration version3()
{
    return {3, QStringLiteral("document details, outbox sender, account profile"), {
        QStringLiteral("ALTER TABLE invoices ADD COLUMN saat TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE invoices ADD COLUMN satici_adi TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE invoices ADD COLUMN vade_gun INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE invoices ADD COLUMN irsaliye_no TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE invoices ADD COLUMN irsaliye_tarihi TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE invoices ADD COLUMN siparis_evrak TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE invoices ADD COLUMN siparis_tarihi TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE invoice_lines ADD COLUMN ind2 REAL NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE invoice_lines ADD COLUMN masraf REAL NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE invoice_lines ADD COLUMN aciklama TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE collections ADD COLUMN saat TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE collections ADD COLUMN vade_tarihi TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE collections ADD COLUMN referans TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE receipts ADD COLUMN banka TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE receipts ADD COLUMN referans TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE outbox ADD COLUMN user_sirano INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE outbox ADD COLUMN carino INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE outbox ADD COLUMN reply_to TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE accounts ADD COLUMN ozel_kod TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE accounts ADD COLUMN ana_grup TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE accounts ADD COLUMN alt_grup TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE accounts ADD COLUMN fax2 TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("CREATE INDEX invoices_by_account ON invoices(carino, tarih)"),
        QStringLiteral("CREATE INDEX collections_by_account ON collections(carino, tarih)"),
    }};
}

// Version 4: basket line numbers are never given twice. The client keeps a
// line's SIRANO and sends it back to select or delete the line; a number
// reused after a delete would reach another line. The table is rebuilt with
// AUTOINCREMENT (nothing references it), and the sequence starts above the
// numbers of lines that have already become order lines.
Migration version4()
{
    return {4, QStringLiteral("basket line numbers not reused"), {}, {
        QStringLiteral("CREATE TABLE basket_lines_v4 ("
                       " sirano INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " carino INTEGER NOT NULL REFERENCES accounts(carino),"
                       " stokno INTEGER NOT NULL REFERENCES stocks(stokno),"
                       " barkod TEXT NOT NULL,"
                       " stokadi TEXT NOT NULL,"
                       " miktar REAL NOT NULL CHECK (miktar > 0),"
                       " kdv REAL NOT NULL,"
                       " birimfiyat REAL NOT NULL,"
                       " ind1 REAL NOT NULL DEFAULT 0,"
                       " ind2 REAL NOT NULL DEFAULT 0,"
                       " ind3 REAL NOT NULL DEFAULT 0,"
                       " ind4 REAL NOT NULL DEFAULT 0,"
                       " campaign INTEGER NOT NULL DEFAULT 0,"
                       " sec INTEGER NOT NULL DEFAULT 0,"
                       " veren_sirano INTEGER REFERENCES users(sirano),"
                       " created_at TEXT NOT NULL,"
                       " aciklama TEXT NOT NULL DEFAULT '',"
                       " UNIQUE (carino, stokno))"),
        QStringLiteral("INSERT INTO basket_lines_v4(sirano, carino, stokno, barkod, stokadi, miktar, kdv, birimfiyat,"
                       " ind1, ind2, ind3, ind4, campaign, sec, veren_sirano, created_at, aciklama)"
                       " SELECT sirano, carino, stokno, barkod, stokadi, miktar, kdv, birimfiyat,"
                       " ind1, ind2, ind3, ind4, campaign, sec, veren_sirano, created_at, aciklama FROM basket_lines"),
        QStringLiteral("DROP TABLE basket_lines"),
        QStringLiteral("ALTER TABLE basket_lines_v4 RENAME TO basket_lines"),
        QStringLiteral("INSERT INTO sqlite_sequence(name, seq) SELECT 'basket_lines', 0"
                       " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'basket_lines')"),
        QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq,"
                       " (SELECT COALESCE(MAX(basket_sirano), 0) FROM order_lines)) WHERE name = 'basket_lines'"),
    }, {
        // PostgreSQL's sequences never give a number twice; this one starts
        // above the lines that have become order lines.
        QStringLiteral("SELECT setval('basket_lines_sirano_seq', GREATEST(COALESCE(MAX(basket_sirano), 0),"
                       " (SELECT COALESCE(MAX(sirano), 0) FROM basket_lines), 1)) FROM order_lines"),
    }};
}

// Version 5: the outbox is a queue that a sender works off. A mail keeps its
// Message-ID from the start, so that one delivered again after a crash can
// be recognised; attempts and the next attempt's time carry the back-off
// across restarts. Mails stored before get their Message-ID here.
Migration version5()
{
    return {5, QStringLiteral("outbox delivery state"), {
        QStringLiteral("ALTER TABLE outbox ADD COLUMN message_id TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE outbox ADD COLUMN attempts INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE outbox ADD COLUMN next_attempt_at TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE outbox ADD COLUMN last_error TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("CREATE INDEX outbox_queued ON outbox(sirano) WHERE sent_at IS NULL"),
    }, {
        QStringLiteral("UPDATE outbox SET message_id = '<outbox-' || sirano || '.' || lower(hex(randomblob(8)))"
                       " || '@ravel-appserver>' WHERE message_id = ''"),
    }, {
        QStringLiteral("UPDATE outbox SET message_id = '<outbox-' || sirano || '.' || substr(md5(random()::text), 1, 16)"
                       " || '@ravel-appserver>' WHERE message_id = ''"),
    }};
}

// Version 6: reads of one dealer's data that cost what the dealer has, not
// what the database holds: an account's orders are found by account and
// date, the accounts of a representative by representative.
Migration version6()
{
    return {6, QStringLiteral("account and date indexes"), {
        QStringLiteral("CREATE INDEX orders_by_account_date ON orders(carino, tarih, idno)"),
        QStringLiteral("CREATE INDEX accounts_by_representative ON accounts(satici_no)"),
    }};
}

// The tails of every word of a stock's search text, blank separated: for
// "abc de", "abc bc c de e". A word occurs in a text exactly when it begins
// one of the tails of the text's words. text: an SQL expression.
QString wordTails(const QString &text)
{
    return QStringLiteral("(WITH RECURSIVE at(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM at WHERE i < length(%1))"
                          " SELECT group_concat(substr(%1, i, instr(substr(%1, i) || ' ', ' ') - 1), ' ')"
                          " FROM at WHERE substr(%1, i, 1) <> ' ')").arg(text);
}

// Version 7: an index of the stock search texts whose lookup of a word
// reads the stocks that contain the word and no others, so that a search
// costs what it finds whatever the size of the catalogue. The FTS5 table
// holds the tails of the words of every search text as its terms (all
// letters, digits, marks, punctuation and symbols are word characters); a
// word is looked up as a term prefix. The texts are folded before they are
// stored, and the index is kept by triggers in the transactions that change
// stocks and filled here from the stocks there are. A database that had an
// earlier trigram index loses it.
Migration version7()
{
    const QString tails = QStringLiteral("INSERT INTO stock_words(rowid, tails) VALUES (new.stokno, %1);")
                              .arg(wordTails(QStringLiteral("new.search_text")));
    const QString removal = QStringLiteral("INSERT INTO stock_words(stock_words, rowid, tails)"
                                           " VALUES ('delete', old.stokno, %1);")
                                .arg(wordTails(QStringLiteral("old.search_text")));
    return {7, QStringLiteral("stock search index of word tails"), {}, {
        QStringLiteral("DROP TRIGGER IF EXISTS stocks_search_insert"),
        QStringLiteral("DROP TRIGGER IF EXISTS stocks_search_delete"),
        QStringLiteral("DROP TRIGGER IF EXISTS stocks_search_update"),
        QStringLiteral("DROP TABLE IF EXISTS stock_search"),
        QStringLiteral("CREATE VIRTUAL TABLE stock_words USING fts5(tails, content='', detail='none',"
                       " tokenize=\"unicode61 remove_diacritics 0 categories 'L* N* Co M* P* S*'\")"),
        QStringLiteral("CREATE TRIGGER stock_words_insert AFTER INSERT ON stocks BEGIN ") + tails + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER stock_words_delete AFTER DELETE ON stocks BEGIN ") + removal + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER stock_words_update AFTER UPDATE OF stokno, search_text ON stocks BEGIN ")
            + removal + QLatin1Char(' ') + tails + QStringLiteral(" END"),
        QStringLiteral("INSERT INTO stock_words(rowid, tails) SELECT stokno, %1 FROM stocks")
            .arg(wordTails(QStringLiteral("search_text"))),
    }, {
        // PostgreSQL's trigram index serves LIKE '%word%' on the folded
        // texts directly and is kept by the database itself.
        QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"),
        QStringLiteral("CREATE INDEX stocks_search_trigrams ON stocks USING gin (search_text gin_trgm_ops)"),
    }};
}

// Version 8: the stocks of each brand in the order a search lists them
// (code, then number), so that a search that matches most of the catalogue
// reads its first rows brand by brand in order and stops at its limit
// instead of sorting every match.
Migration version8()
{
    return {8, QStringLiteral("stocks in search order"), {
        QStringLiteral("CREATE INDEX stocks_in_order ON stocks(brand_no, barkod)"),
    }};
}

// The code columns of a stock whose keys stock_codes holds.
const QStringList &codeColumns()
{
    static const QStringList columns{
        QStringLiteral("barkod"), QStringLiteral("oem1"), QStringLiteral("oem2"), QStringLiteral("oem3"),
        QStringLiteral("oem4"), QStringLiteral("finishkod"), QStringLiteral("dpkod"), QStringLiteral("ureticikodu")};
    return columns;
}

// The letters the Turkish fold changes before the rest is lower-cased, as
// turkishFold() does (server/catalog/turkishfold.h).
constexpr const char16_t *kFoldedFrom = u"IİıŞşĞğÜüÖöÇç";
constexpr const char16_t *kFoldedTo = u"iiissgguuoocc";

// SQLite: the (stokno, code key) rows of `rows`, an SQL source of (stokno,
// x) with one code in x. The text is folded, then its characters are walked
// and only a-z and 0-9 kept.
QString sqliteCodeKeys(const QString &rows)
{
    const QString from = QString::fromUtf16(kFoldedFrom);
    const QString to = QString::fromUtf16(kFoldedTo);
    QString folded = QStringLiteral("x");
    for (qsizetype i = 0; i < from.size(); ++i)
        folded = QStringLiteral("replace(%1, '%2', '%3')").arg(folded, from.at(i), to.at(i));
    return QStringLiteral("SELECT stokno, k FROM (WITH RECURSIVE v(stokno, t) AS (SELECT stokno, lower(%1) FROM (%2)"
                          " WHERE x <> ''), at(stokno, t, i, k) AS (SELECT stokno, t, 1, '' FROM v UNION ALL"
                          " SELECT stokno, t, i + 1, k || CASE WHEN substr(t, i, 1) GLOB '[a-z0-9]'"
                          " THEN substr(t, i, 1) ELSE '' END FROM at WHERE i <= length(t))"
                          " SELECT stokno, k FROM at WHERE i > length(t) AND k <> '')")
        .arg(folded, rows);
}

// The (stokno, x) rows of every code column: of one row (`row` "new" or
// "old") or of every stock (`row` empty).
QString codeRows(const QString &row)
{
    QStringList parts;
    for (const QString &column : codeColumns())
        parts.append(row.isEmpty() ? QStringLiteral("SELECT stokno, %1 AS x FROM stocks").arg(column)
                                   : QStringLiteral("SELECT %1.stokno AS stokno, %1.%2 AS x").arg(row, column));
    return parts.join(QStringLiteral(" UNION ALL "));
}

// PostgreSQL: the code columns of `row` as a VALUES list of one column.
QString postgresCodeValues(const QString &row)
{
    QStringList values;
    for (const QString &column : codeColumns())
        values.append(QStringLiteral("(%1.%2)").arg(row, column));
    return QStringLiteral("(VALUES %1) c(x)").arg(values.join(QStringLiteral(", ")));
}

// Version 9: part codes found whatever separators and case a dealer types.
// stock_codes holds the key of every code of every stock (letters a-z and
// digits of the folded code; the server's partCodeKey() works them out the
// same way for a search), one row per distinct key of a stock, searched by
// key prefix. Triggers keep it in the transactions that change stocks; it
// is filled here from the stocks there are.
Migration version9()
{
    const QString updated = QStringLiteral("stokno, ") + codeColumns().join(QStringLiteral(", "));
    const QString sqliteInsert = QStringLiteral("INSERT OR IGNORE INTO stock_codes(stokno, code) %1;");
    const QString removal = QStringLiteral("DELETE FROM stock_codes WHERE stokno = old.stokno;");
    const QString pgInsert = QStringLiteral(
        "INSERT INTO stock_codes(code, stokno) SELECT DISTINCT k, n.stokno FROM %1 n CROSS JOIN LATERAL %2"
        " CROSS JOIN LATERAL ravel_code_key(c.x) k WHERE k <> '' ON CONFLICT DO NOTHING");
    return {9, QStringLiteral("stock code keys"), {}, {
        QStringLiteral("CREATE TABLE stock_codes (code TEXT NOT NULL, stokno INTEGER NOT NULL,"
                       " PRIMARY KEY (code, stokno)) WITHOUT ROWID"),
        QStringLiteral("CREATE INDEX stock_codes_by_stock ON stock_codes(stokno)"),
        QStringLiteral("CREATE TRIGGER stock_codes_insert AFTER INSERT ON stocks BEGIN ")
            + sqliteInsert.arg(sqliteCodeKeys(codeRows(QStringLiteral("new")))) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER stock_codes_delete AFTER DELETE ON stocks BEGIN ") + removal
            + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER stock_codes_update AFTER UPDATE OF %1 ON stocks BEGIN ").arg(updated) + removal
            + QLatin1Char(' ') + sqliteInsert.arg(sqliteCodeKeys(codeRows(QStringLiteral("new"))))
            + QStringLiteral(" END"),
        sqliteInsert.arg(sqliteCodeKeys(codeRows({}))).chopped(1),
    }, {
        QStringLiteral("CREATE TABLE stock_codes (code TEXT NOT NULL, stokno INTEGER NOT NULL,"
                       " PRIMARY KEY (code, stokno))"),
        QStringLiteral("CREATE INDEX stock_codes_by_stock ON stock_codes(stokno)"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ravel_code_key(t text) RETURNS text LANGUAGE sql IMMUTABLE"
                       " PARALLEL SAFE AS $$ SELECT regexp_replace(lower(translate(t, '%1', '%2')),"
                       " '[^abcdefghijklmnopqrstuvwxyz0123456789]+', '', 'g') $$")
            .arg(QString::fromUtf16(kFoldedFrom), QString::fromUtf16(kFoldedTo)),
        // Rows added or removed by one statement are handled together.
        QStringLiteral("CREATE OR REPLACE FUNCTION stock_codes_added() RETURNS trigger LANGUAGE plpgsql AS $$"
                       " BEGIN %1; RETURN NULL; END $$")
            .arg(pgInsert.arg(QStringLiteral("added"), postgresCodeValues(QStringLiteral("n")))),
        QStringLiteral("CREATE OR REPLACE FUNCTION stock_codes_removed() RETURNS trigger LANGUAGE plpgsql AS $$"
                       " BEGIN DELETE FROM stock_codes c USING removed r WHERE c.stokno = r.stokno; RETURN NULL;"
                       " END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION stock_codes_changed() RETURNS trigger LANGUAGE plpgsql AS $$"
                       " BEGIN DELETE FROM stock_codes WHERE stokno = OLD.stokno; %1; RETURN NULL; END $$")
            .arg(pgInsert.arg(QStringLiteral("(SELECT NEW.*)"), postgresCodeValues(QStringLiteral("n")))),
        QStringLiteral("CREATE TRIGGER stock_codes_insert AFTER INSERT ON stocks REFERENCING NEW TABLE AS added"
                       " FOR EACH STATEMENT EXECUTE FUNCTION stock_codes_added()"),
        QStringLiteral("CREATE TRIGGER stock_codes_delete AFTER DELETE ON stocks REFERENCING OLD TABLE AS removed"
                       " FOR EACH STATEMENT EXECUTE FUNCTION stock_codes_removed()"),
        QStringLiteral("CREATE TRIGGER stock_codes_update AFTER UPDATE OF %1 ON stocks FOR EACH ROW"
                       " EXECUTE FUNCTION stock_codes_changed()").arg(updated),
        pgInsert.arg(QStringLiteral("stocks"), postgresCodeValues(QStringLiteral("n"))),
    }};
}

} // namespace

const QList<Migration> &schemaMigrations()
{
    static const QList<Migration> all{version1(), version2(), version3(), version4(), version5(), version6(), version7(), version8(),
                                            version9()};
    return all;
}

int latestSchemaVersion()
{
    return schemaMigrations().isEmpty() ? 0 : schemaMigrations().constLast().version;
}

bool keptByTriggers(const QString &table)
{
    return table == QLatin1String("stock_codes");
}

} // namespace ravel::server
