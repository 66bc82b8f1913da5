// Typed reading of INI exchange sections.
#include "documents/model/SecaoIni.h"

#include "documents/dfe/ValorCampo.h"
#include "platform/base/Encoding.h"
#include "platform/base/Error.h"

#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

base::Currency SecaoIni::moeda(const QString &chave, const QString &alternativa, const base::Currency &padrao) const
{
    QString canonico;
    if (!NumeroDeTexto(bruto(chave, alternativa), canonico))
        return padrao;
    return base::Currency::fromString(ArredondarDecimal(canonico, base::Currency::kDecimals));
}

double SecaoIni::real(const QString &chave, const QString &alternativa, double padrao) const
{
    QString canonico;
    return NumeroDeTexto(bruto(chave, alternativa), canonico) ? canonico.toDouble() : padrao;
}

namespace {

QString decodificarEscapes(const QString &texto)
{
    static const QRegularExpression escape(u"\\\\x([0-9A-Fa-f]{2})"_s);
    QString saida;
    qsizetype de = 0;
    for (auto it = escape.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        saida += QStringView(texto).mid(de, m.capturedStart() - de);
        const char byte = char(m.captured(1).toInt(nullptr, 16));
        saida += base::fromWindows1252(QByteArray(1, byte));
        de = m.capturedEnd();
    }
    return saida + texto.mid(de);
}

} // namespace

base::IniFile AbrirIni(const QString &argumento, bool escapes)
{
    if (argumento.contains(u'[') && argumento.contains(u']') && argumento.contains(u'='))
        return base::IniFile::fromText(escapes ? decodificarEscapes(argumento) : argumento);
    if (argumento.trimmed().isEmpty() || argumento.size() > 254 || argumento.contains(u'<') || argumento.contains(u'>'))
        throw base::Error(u"String INI informada não é válida."_s);
    if (!QFileInfo(argumento).isFile())
        throw base::Error(u"Arquivo: %1 não encontrado."_s.arg(argumento));
    if (!escapes)
        return base::IniFile(argumento);
    QFile arquivo(argumento);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw base::Error(u"Não foi possível ler o arquivo %1: %2"_s.arg(argumento, arquivo.errorString()));
    QString texto = base::fromUnicodeOrWindows1252(arquivo.readAll());
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return base::IniFile::fromText(decodificarEscapes(texto));
}

QString EscaparValorIni(const QString &valor)
{
    static const QRegularExpression especial(u"\\\\(?=x[0-9A-Fa-f]{2})"_s);
    QString saida;
    qsizetype de = 0;
    for (auto it = especial.globalMatch(valor); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        saida += QStringView(valor).mid(de, m.capturedStart() - de);
        saida += u"\\x"_s + u"%1"_s.arg(int(m.captured().at(0).unicode()), 2, 16, QChar(u'0')).toUpper();
        de = m.capturedEnd();
    }
    return saida + valor.mid(de);
}

QString SecaoNumerada(const QString &nome, int n, int largura)
{
    return nome + u"%1"_s.arg(n, largura, 10, QChar(u'0'));
}

std::optional<QDateTime> DataHoraIni(const QString &texto)
{
    static const QRegularExpression forma(
        uR"(^\s*(?:(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})|(\d{4})-(\d{2})-(\d{2}))(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?(?:\.\d+)?)?\s*(?:Z|[+-]\d{2}:?\d{2})?\s*$)"_s);
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const bool brasileira = !m.captured(1).isEmpty();
    const QDate data = brasileira ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt())
                                  : QDate(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    const QTime hora = m.captured(7).isEmpty() ? QTime(0, 0)
                                               : QTime(m.captured(7).toInt(), m.captured(8).toInt(), m.captured(9).toInt());
    if (!data.isValid() || !hora.isValid())
        return std::nullopt;
    return QDateTime(data, hora);
}

} // namespace docfiscal
