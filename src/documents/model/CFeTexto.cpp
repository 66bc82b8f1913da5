// The bytes of the CF-e texts: declaration, decoding and files.
#include "documents/model/CFeTexto.h"

#include "platform/base/Encoding.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"

#include <QFile>
#include <QRegularExpression>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

// Moves CF-e XML between files, bytes and text. Writing puts one constant declaration in front,
// either on a finished text or as the start of a TGerador; reading decodes the bytes and cuts the
// declaration off, so the readers start after it.
const char kDeclaracaoUTF8[] = R"(<?xml version="1.0" encoding="UTF-8"?>)";

bool DeclaraUTF8(const QByteArray &xml)
{
    const QByteArray inicio = xml.left(50).toLower();
    const qsizetype encoding = inicio.indexOf("encoding");
    // The second search starts at the first hit, so a "utf-8" standing before "encoding" does not
    // count.
    return encoding >= 0 && inicio.indexOf("utf-8", encoding) >= 0;
}

QByteArray ComDeclaracaoUTF8(const QString &xml)
{
    return QByteArray(kDeclaracaoUTF8) + xml.toUtf8();
}

QString TextoXMLParaLeitura(const QByteArray &xml)
{
    QString texto;
    // Unicode is tried first because Windows-1252 would accept UTF-8 bytes too and turn an
    // accented letter into two wrong characters.
    if (const std::optional<QString> unicode = base::fromUnicode(xml))
        texto = *unicode;
    else if (DeclaraUTF8(xml))
        throw base::Error(u"O XML declara UTF-8, mas não está em UTF-8 válido e não pode ser lido."_s);
    else
        texto = base::fromWindows1252(xml);
    static const QRegularExpression declaracao(u"^\\s*<\\?xml[^>]*\\?>"_s);
    return texto.remove(declaracao);
}

void IniciarComDeclaracaoUTF8(TGerador &gerador)
{
    // Leftovers of an earlier document would otherwise run into the new one.
    gerador.LayoutArquivoTXT.clear();
    gerador.ArquivoFormatoTXT.clear();
    gerador.ReiniciarCaminho();
    gerador.ArquivoFormatoXML = QString::fromLatin1(kDeclaracaoUTF8);
    if (gerador.Opcoes.IdentarXML)
        gerador.ArquivoFormatoXML += u"\r\n"_s;
}

QByteArray LerArquivoXML(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw base::Error(u"Não foi possível ler o arquivo \"%1\": %2"_s.arg(arquivo, f.errorString()));
    return f.readAll();
}

void GravarArquivoXML(const QString &arquivo, const QByteArray &xml)
{
    if (xml.isEmpty())
        throw base::Error(u"Não há XML para gravar em \"%1\"."_s.arg(arquivo));
    base::writeFileAtomically(arquivo, xml);
}

} // namespace docfiscal
