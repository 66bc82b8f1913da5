// Decoding of the receipt tag language, line by line, into a dialect's bytes.
#include "platform/devices/PosMarkup.h"

#include "platform/devices/CodePage.h"

#include <QStringList>

#include <vector>

namespace devices {

namespace {

// Turns receipt text into the bytes of one dialect. renderMarkup runs a Renderer over a single
// text: run cuts it into lines, renderLine splits a line into text and tags, and endLine appends
// the finished line to m_out. Text passes through emitText, which marks the line as needing a
// break; commands go straight into the line's bytes and do not. The alignment and its stack carry
// over from line to line, while the fields of the current line start afresh each time.
enum Align { Left = 0, Centre = 1, Right = 2 };

struct BarcodeTag { const char *name; PosBarcode kind; };
// handleCodeTag compares these names with a tag already put in lower case, so they must be written
// in lower case.
constexpr BarcodeTag kBarcodeTags[] = {
    {"ean13", PosBarcode::Ean13}, {"ean8", PosBarcode::Ean8},   {"code39", PosBarcode::Code39},
    {"code128", PosBarcode::Code128}, {"inter", PosBarcode::Itf}, {"upca", PosBarcode::UpcA},
};

class Renderer {
public:
    Renderer(const PosDialect &dialect, const PosLayout &layout) : m_d(dialect), m_layout(layout) {}

    QByteArray run(const QString &text, bool decodeTags)
    {
        QStringList lines = text.split(u'\n');
        for (QString &line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            renderLine(line, decodeTags);
        }
        return m_out;
    }

private:
    void renderLine(const QString &line, bool decodeTags)
    {
        m_lineBytes.clear();
        m_lineChars = 0;
        m_lineAlign = -1;
        m_needsBreak = false;
        m_hadTag = false;
        qsizetype pos = 0;
        while (pos < line.size()) {
            const qsizetype lt = decodeTags ? line.indexOf(u'<', pos) : -1;
            const qsizetype gt = lt < 0 ? -1 : line.indexOf(u'>', lt);
            if (gt < 0) {
                // Without a complete pair of brackets the rest of the line is text; with
                // decodeTags false that is the whole line.
                emitText(line.mid(pos));
                break;
            }
            emitText(line.mid(pos, lt - pos));
            // Moved past the tag before handleTag runs, because a code tag reads its data from pos
            // and then moves it past the closing tag.
            pos = gt + 1;
            if (!handleTag(line.mid(lt + 1, gt - lt - 1).toLower(), line, pos))
                emitText(line.mid(lt, gt - lt + 1));
        }
        endLine();
    }

    void endLine()
    {
        // Text and empty lines end with a break. A lone "</corte>" sets m_hadTag but not
        // m_needsBreak, so it adds none.
        const bool breakLine = m_needsBreak || (!m_hadTag && m_lineBytes.isEmpty());
        if (!m_d.hasCommands() && m_needsBreak) {
            // Plain text aligns by padding the line within the normal-font columns.
            const int align = m_lineAlign < 0 ? m_align : m_lineAlign;
            const int room = std::max(0, m_layout.columns - m_lineChars);
            // With 42 columns and 10 characters room is 32: centring pads 16 spaces, right
            // alignment 32. A line wider than the columns has room 0 and no padding.
            const int pad = align == Centre ? room / 2 : align == Right ? room : 0;
            m_lineBytes.prepend(QByteArray(pad, ' '));
        }
        m_out += m_lineBytes;
        if (breakLine)
            m_out += '\n';
    }

    void emitText(const QString &s)
    {
        if (s.isEmpty())
            return;
        // The alignment at the first text holds for the whole line: in "<ce>Total</ce>" the
        // closing tag has already put m_align back when endLine pads.
        if (m_lineAlign < 0)
            m_lineAlign = m_align;
        m_lineBytes += encodeForPrinter(s, m_layout.codePage);
        m_lineChars += int(s.size());
        m_needsBreak = true;
    }

    void emitCommand(const QByteArray &bytes) { m_lineBytes += bytes; }

    // A bar code or QR code prints a line of its own on printers with commands.
    void emitCode(const QByteArray &commands, const QString &data)
    {
        if (m_d.hasCommands()) {
            emitCommand(commands);
        } else {
            emitText(data);
        }
    }

    void setAlign(int align)
    {
        m_align = align;
        emitCommand(m_d.align(align));
    }

    void openAlign(const QString &tag, int align)
    {
        m_alignStack.push_back({tag, m_align});
        setAlign(align);
    }

    // "</ce>" closes an open "<ce>"; on its own it centres from there on.
    void closeAlign(const QString &tag, int lone)
    {
        // Searches from the innermost tag outwards and drops the match with all that was opened
        // after it: in "<ce><ad>x</ce>" the closing tag restores the alignment from before "<ce>".
        for (auto it = m_alignStack.rbegin(); it != m_alignStack.rend(); ++it) {
            if (it->first == tag) {
                const int previous = it->second;
                // base() points one past the element the reverse iterator stands on, hence
                // std::prev. The saved alignment is copied first because erase invalidates the
                // iterator.
                m_alignStack.erase(std::prev(it.base()), m_alignStack.end());
                setAlign(previous);
                return;
            }
        }
        setAlign(lone);
    }

    void reset()
    {
        emitCommand(printerSetup(m_d, m_layout));
        m_alignStack.clear();
        // No align command is sent, so this relies on the set-up leaving the printer at the left.
        m_align = Left;
    }

    bool handleCodeTag(const QString &tag, const QString &line, qsizetype &pos)
    {
        // Takes the raw data up to the closing tag, or to the end of the line if there is none. In
        // "<ean13>789</ean13>x" pos comes in as 7, the closing tag is found at 10, and pos leaves
        // as 18, on the "x".
        const auto closing = [&](const QString &name) {
            const QString close = QStringLiteral("</%1>").arg(name);
            const qsizetype end = line.indexOf(close, pos, Qt::CaseInsensitive);
            const QString data = line.mid(pos, end < 0 ? -1 : end - pos);
            pos = end < 0 ? line.size() : end + close.size();
            return data;
        };
        if (tag == QLatin1String("qrcode")) {
            const QString data = closing(tag);
            emitCode(m_d.qrCode(data.toUtf8(), m_layout.qr), data);
            return true;
        }
        for (const BarcodeTag &b : kBarcodeTags) {
            if (tag == QLatin1String(b.name)) {
                const QString data = closing(tag);
                emitCode(m_d.barcode(b.kind, data.toLatin1(), m_layout.barcode), data);
                return true;
            }
        }
        return false;
    }

    bool handleTag(const QString &tag, const QString &line, qsizetype &pos)
    {
        if (tag == u"n" || tag == u"/n") {
            emitCommand(m_d.bold(tag == u"n"));
        } else if (tag == u"c" || tag == u"/c") {
            emitCommand(m_d.condensed(tag == u"c"));
        } else if (tag == u"ce" || tag == u"ae" || tag == u"ad") {
            openAlign(tag, tag == u"ce" ? Centre : tag == u"ad" ? Right : Left);
        } else if (tag == u"/ce" || tag == u"/ae" || tag == u"/ad") {
            closeAlign(tag.mid(1), tag == u"/ce" ? Centre : tag == u"/ad" ? Right : Left);
        } else if (tag == u"/linha_simples" || tag == u"/linha_dupla") {
            // Sent as text so that the line gets its break.
            emitText(QString(std::max(m_layout.columns, 0), tag == u"/linha_simples" ? u'-' : u'='));
        } else if (tag == u"/pular_linhas") {
            emitCommand(m_d.feed(m_layout.linesBetweenReceipts));
        } else if (tag == u"/corte") {
            emitCommand(m_d.feed(m_layout.linesBetweenReceipts) + m_d.cut(false));
        } else if (tag == u"/zera") {
            reset();
        } else if (!handleCodeTag(tag, line, pos)) {
            return false;
        }
        // Not reached for an unknown tag, which renderLine then prints as text.
        m_hadTag = true;
        return true;
    }

    const PosDialect &m_d;
    const PosLayout &m_layout;
    QByteArray m_out;
    QByteArray m_lineBytes;
    int m_lineChars = 0;
    int m_lineAlign = -1;
    bool m_needsBreak = false;
    bool m_hadTag = false;
    int m_align = Left;
    std::vector<std::pair<QString, int>> m_alignStack;
};

} // namespace

QByteArray printerSetup(const PosDialect &dialect, const PosLayout &layout)
{
    // init comes first because its reset would undo the other two.
    return dialect.init() + dialect.codePage(layout.codePage) + dialect.lineSpacing(layout.lineSpacing);
}

QByteArray renderMarkup(const QString &text, const PosDialect &dialect, const PosLayout &layout, bool decodeTags)
{
    return Renderer(dialect, layout).run(text, decodeTags);
}

} // namespace devices
