// Excel 97-2003 workbooks through libfreexl: the first sheet, cell by cell.
//
// libfreexl trusts the record lengths inside the file, and a damaged
// workbook can make it read past its buffers. It therefore runs in a forked
// child that sends the cells through a pipe: a file that brings the child
// down ends in a message, not in the loss of the dealer's session.

#include "sheetreaders.h"

#include <QByteArray>
#include <QFile>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ravel::sheet {

namespace {

// A sheet that takes longer than this is taken for a damaged one.
constexpr int kReadTimeoutMs = 60000;

// A BIFF8 sheet holds at most this many rows and columns: a workbook that
// claims more is damaged, not large.
constexpr unsigned int kBiffRows = 65536;
constexpr unsigned int kBiffColumns = 256;

// The child's exit codes.
enum ChildExit { kRead = 0, kNotExcel = 2, kPassword = 3 };

// What the child sends, per row: 'R'; per cell: 'N' (empty), 'I' int32,
// 'D' double, 'T' uint32 length and UTF-8 bytes.
class Sender {
public:
    explicit Sender(int fd) : m_fd(fd) {}
    ~Sender() { flush(); }
    void put(const void *data, size_t size)
    {
        if (m_used + size > sizeof m_buffer)
            flush();
        if (size > sizeof m_buffer) {
            writeAll(data, size);
            return;
        }
        std::memcpy(m_buffer + m_used, data, size);
        m_used += size;
    }
    void tag(char t) { put(&t, 1); }
    void flush()
    {
        writeAll(m_buffer, m_used);
        m_used = 0;
    }

private:
    void writeAll(const void *data, size_t size)
    {
        const char *p = static_cast<const char *>(data);
        while (size > 0) {
            const ssize_t n = ::write(m_fd, p, size);
            if (n <= 0)
                _exit(kRead);  // the reader stopped listening
            p += n;
            size -= size_t(n);
        }
    }

    int m_fd;
    char m_buffer[65536];
    size_t m_used = 0;
};

int readInChild(const char *path, int fd)
{
    const void *book = nullptr;
    if (freexl_open(path, &book) != FREEXL_OK)
        return kNotExcel;
    unsigned int password = 0;
    if (freexl_get_info(book, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        return kPassword;
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(book, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(book, &rowCount, &columnCount) != FREEXL_OK
        || rowCount > kBiffRows || columnCount > kBiffColumns)
        return kNotExcel;
    const unsigned short columns = columnCount < kColumnLimit ? columnCount : kColumnLimit;
    Sender out(fd);
    for (unsigned int r = 0; r < rowCount; ++r) {
        out.tag('R');
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(book, r, c, &cell) != FREEXL_OK) {
                out.tag('N');
                continue;
            }
            switch (cell.type) {
            case FREEXL_CELL_INT: {
                const qint32 v = cell.value.int_value;
                out.tag('I');
                out.put(&v, sizeof v);
                break;
            }
            case FREEXL_CELL_DOUBLE:
                out.tag('D');
                out.put(&cell.value.double_value, sizeof(double));
                break;
            case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE: case FREEXL_CELL_DATETIME: case FREEXL_CELL_TIME: {
                const char *text = cell.value.text_value ? cell.value.text_value : "";
                const quint32 size = quint32(std::strlen(text));
                out.tag('T');
                out.put(&size, sizeof size);
                out.put(text, size);
                break;
            }
            default:
                out.tag('N');
            }
        }
    }
    return kRead;
}

// Turns the child's stream into rows; false when it breaks off mid-cell.
class Receiver {
public:
    explicit Receiver(RowCollector &rows) : m_rows(rows) {}

    // Takes the next bytes; false once the rows are full.
    bool take(const char *data, qsizetype size)
    {
        m_pending.append(data, size);
        qsizetype at = 0;
        while (at < m_pending.size() && !m_rows.full()) {
            const qsizetype used = cell(at);
            if (used == 0)
                break;
            at += used;
        }
        m_pending.remove(0, at);
        return !m_rows.full();
    }
    bool finish()
    {
        if (m_started && !m_rows.full())
            m_rows.append(m_row);
        return m_pending.isEmpty();
    }

private:
    // Bytes used by the item at at, 0 when it is not complete yet.
    qsizetype cell(qsizetype at)
    {
        const qsizetype left = m_pending.size() - at;
        const char *p = m_pending.constData() + at;
        switch (p[0]) {
        case 'R':
            if (m_started)
                m_rows.append(m_row);
            m_row.clear();
            m_started = true;
            return 1;
        case 'N':
            m_row << QString();
            return 1;
        case 'I': {
            if (left < 1 + qsizetype(sizeof(qint32)))
                return 0;
            qint32 v;
            std::memcpy(&v, p + 1, sizeof v);
            m_row << QString::number(v);
            return 1 + sizeof v;
        }
        case 'D': {
            if (left < 1 + qsizetype(sizeof(double)))
                return 0;
            double v;
            std::memcpy(&v, p + 1, sizeof v);
            m_row << NumberText(v);
            return 1 + sizeof v;
        }
        case 'T': {
            quint32 size;
            if (left < 1 + qsizetype(sizeof size))
                return 0;
            std::memcpy(&size, p + 1, sizeof size);
            if (size > quint32(kCharacterLimit)) {
                m_rows.refuse();
                return 0;
            }
            if (left < 1 + qsizetype(sizeof size) + qsizetype(size))
                return 0;
            m_row << QString::fromUtf8(p + 1 + sizeof size, size);
            return 1 + sizeof size + size;
        }
        default:
            m_rows.refuse();
            return 0;
        }
    }

    RowCollector &m_rows;
    QByteArray m_pending;
    QStringList m_row;
    bool m_started = false;
};

} // namespace

bool ReadXlsRows(const QString &path, RowCollector &rows, QString *reason)
{
    const QByteArray localPath = QFile::encodeName(path);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(s, SIG_DFL);
        // A reader that has seen enough closes the pipe: the write fails
        // and the child ends quietly.
        std::signal(SIGPIPE, SIG_IGN);
        _exit(readInChild(localPath.constData(), fds[1]));
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }

    Receiver receiver(rows);
    bool timedOut = false;
    char buffer[65536];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, kReadTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = true;
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !receiver.take(buffer, n))
            break;
    }
    ::close(fds[0]);
    if (timedOut || rows.full())
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}

    if (rows.full())
        return true;
    const bool complete = receiver.finish();
    if (!timedOut && complete && WIFEXITED(status) && WEXITSTATUS(status) == kRead)
        return true;
    *reason = WIFEXITED(status) && WEXITSTATUS(status) == kPassword ? QStringLiteral("dosya parola korumalı")
                                                                     : QStringLiteral("geçerli bir Excel dosyası değil");
    return false;
}

} // namespace ravel::sheet
