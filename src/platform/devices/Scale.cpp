// Scale protocols. Toledo (its Prix/9091 "P03" family) and Filizola answer ENQ with STX, five
// digits of grams and ETX, or five repeated letters: I unstable, N negative, S overweight. The
// Urano family frames the weight the same way but writes it with a decimal comma; the other
// makes of the list are read through the same request and frame, which their Filizola-compatible
// modes speak.
#include "platform/devices/Scale.h"

#include "platform/base/Error.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace devices {

namespace {

constexpr char ENQ = 0x05;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;

// The frame's content once it is complete: from STX (or the start) to ETX or CR.
bool completeFrame(const QByteArray &received, QByteArray *content)
{
    const qsizetype start = received.indexOf(STX);
    const qsizetype from = start < 0 ? 0 : start + 1;
    qsizetype end = received.indexOf(ETX, from);
    if (end < 0)
        end = received.indexOf('\r', from);
    if (end < 0)
        return false;
    *content = received.mid(from, end - from);
    return true;
}

} // namespace

Scale::Scale() = default;
Scale::~Scale() = default;

void Scale::setPorta(const QString &port)
{
    if (samePortName(port, m_port))
        return;
    if (Ativo())
        throw base::Error(QStringLiteral("Não é possível mudar a porta com a balança ativa."));
    m_port = port;
}

void Scale::Ativar()
{
    if (Ativo())
        return;
    if (m_model == ScaleModel::balNenhum)
        throw base::Error(QStringLiteral("Modelo da balança não configurado."));
    if (m_port.trimmed().isEmpty())
        throw base::Error(QStringLiteral("A porta da balança não foi configurada."));
    m_open = openPort(m_port, m_serial);
}

void Scale::Desativar()
{
    m_open.reset();
}

double Scale::LePeso(int timeoutMs)
{
    if (!Ativo())
        throw base::Error(QStringLiteral("A balança não está ativa."));
    // A late answer to an earlier request must not be taken for this one.
    while (!m_open->read(256, 0).isEmpty()) {
    }
    m_open->write(QByteArray(1, ENQ));
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray received;
    QByteArray content;
    m_last = scalestatus::TimeOut;
    while (!completeFrame(received, &content)) {
        const qint64 left = deadline.remainingTime();
        const QByteArray chunk = left > 0 ? m_open->read(64, int(left)) : QByteArray();
        if (chunk.isEmpty()) {
            content.clear();
            break;
        }
        received += chunk;
    }
    if (!content.isEmpty() || completeFrame(received, &content))
        m_last = parseScaleFrame(content);
    if (onLePeso)
        onLePeso(m_last);
    return m_last;
}

ScaleModel scaleModelFromPosition(int position)
{
    return position >= 0 && position <= int(ScaleModel::balLibratekWT3000IR) ? ScaleModel(position) : ScaleModel::balNenhum;
}

double parseScaleFrame(const QByteArray &frame)
{
    const QByteArray field = frame.trimmed();
    const auto all = [&](char c) { return !field.isEmpty() && field.count(c) == field.size(); };
    if (all('I'))
        return scalestatus::Unstable;
    if (all('N'))
        return scalestatus::Negative;
    if (all('S'))
        return scalestatus::Overweight;
    static const QRegularExpression number(QStringLiteral("(-?)\\s*(\\d+)(?:[.,](\\d+))?"));
    const auto m = number.match(QString::fromLatin1(field));
    if (!m.hasMatch())
        throw base::Error(QStringLiteral("Resposta inválida da balança: \"%1\"").arg(QString::fromLatin1(field.toHex(' '))));
    if (!m.captured(1).isEmpty())
        return scalestatus::Negative;
    // Without a separator the digits are grams (three implied decimals).
    const double kg = m.captured(3).isEmpty() ? m.captured(2).toDouble() / 1000.0
                                              : (m.captured(2) + u'.' + m.captured(3)).toDouble();
    return kg;
}

} // namespace devices
