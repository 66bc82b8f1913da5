// Reading requests and writing answers for the tax-authority simulator.
#include "support/SimuladorSefazXml.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zlib.h>

namespace testsupport::sefaz {

// Walks the tokens to the first start tag whose local name matches, so a namespace prefix makes no
// difference. The text of nested elements is joined in. Malformed XML puts the reader in error,
// which also counts as the end, so the result is then empty.
QString valor(const QByteArray &xml, const QString &elemento)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == elemento)
            return reader.readElementText(QXmlStreamReader::IncludeChildElements);
    return {};
}

QString atributo(const QByteArray &xml, const QString &elemento, const QString &nome)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == elemento)
            return reader.attributes().value(nome).toString();
    return {};
}

// Finds start tags by pattern and copies raw bytes instead of rewriting parsed XML, because a
// signature covers the exact form that was sent. The search resumes after each closing tag, and it
// stops at the first start tag that has no matching closing tag after it.
QList<QByteArray> elementos(const QByteArray &xml, const QByteArray &nome)
{
    QList<QByteArray> out;
    const QString texto = QString::fromLatin1(xml);  // one character per byte: offsets are byte offsets
    // Group 1 keeps the prefix with its colon, or is empty. The lookahead demands a blank, '/' or
    // '>' after the name, so a search for NFe does not stop at NFeProc.
    const QRegularExpression abre(QStringLiteral("<((?:[\\w.-]+:)?)%1(?=[\\s/>])").arg(QString::fromLatin1(nome)));
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = abre.match(texto, from);
        if (!m.hasMatch())
            return out;
        // The closing tag is built with the same prefix as the opening one: a match on <n:NFe>
        // looks for </n:NFe>.
        const QByteArray fecha = "</" + m.captured(1).toLatin1() + nome + '>';
        const qsizetype fim = xml.indexOf(fecha, m.capturedEnd());
        if (fim < 0)
            return out;
        QByteArray elemento = xml.mid(m.capturedStart(), fim + fecha.size() - m.capturedStart());
        const qsizetype fimTag = elemento.indexOf('>');
        // Only an unprefixed element without a default namespace of its own needs the declaration.
        // It goes right behind the name: for <NFe> that is offset 4, before any attributes.
        if (m.captured(1).isEmpty() && !elemento.left(fimTag).contains("xmlns="))
            elemento.insert(1 + nome.size(), QByteArray(" xmlns=\"") + kNamespaceNFe + '"');
        out.append(elemento);
        from = fim + fecha.size();
    }
}

// Only the value is escaped; the name goes in as given and must already be a valid element name.
QByteArray campo(const char *nome, const QString &valor)
{
    return QByteArray("<") + nome + '>' + valor.toHtmlEscaped().toUtf8() + "</" + nome + '>';
}

QByteArray campoOpcional(const char *nome, const QString &valor)
{
    return valor.isEmpty() ? QByteArray() : campo(nome, valor);
}

// The content is inserted unescaped, so it must already be markup, such as the output of campo.
QByteArray raiz(const char *nome, const char *versao, const QByteArray &conteudo, const char *ns)
{
    return QByteArray("<") + nome + " xmlns=\"" + ns + "\" versao=\"" + versao + "\">" + conteudo + "</" +
           nome + '>';
}

// One pass over the list picks the documents and works out both counters. Numbers belong to the
// whole list, so one party may see gaps: with its documents at places 1 and 3 and ultNSU 1, it
// gets number 3 alone.
QByteArray respostaDistribuicao(const QByteArray &pedido, const QList<DocumentoADistribuir> &documentos,
                                const QString &tpAmb, const QString &verAplic, const QString &dataHora,
                                const char *ns)
{
    QString interessado = valor(pedido, QStringLiteral("CNPJ"));
    if (interessado.isEmpty())
        interessado = valor(pedido, QStringLiteral("CPF"));
    const QString ultNSU = valor(pedido, QStringLiteral("ultNSU"));
    const QString nsu = valor(pedido, QStringLiteral("NSU"));
    // A missing ultNSU converts to 0, so the batch starts at the first document. Starting from the
    // number received means an empty answer repeats it instead of going back.
    qint64 maxNSU = 0, ultimo = ultNSU.toLongLong();
    QByteArray lote;
    int quantos = 0;
    for (qsizetype i = 0; i < documentos.size(); ++i) {
        const DocumentoADistribuir &doc = documentos[i];
        const qint64 numero = i + 1;
        if (doc.interessado != interessado)
            continue;
        // Counted before the choice below, so it covers documents left out of this batch. With 60
        // documents and ultNSU 0, the answer carries ultNSU 50 and maxNSU 60, which tells the
        // caller to ask again.
        maxNSU = numero;
        // A specific NSU takes precedence over ultNSU, and the limit of 50 applies only to the
        // batch form.
        const bool pedido = !nsu.isEmpty() ? numero == nsu.toLongLong() : numero > ultNSU.toLongLong() && quantos < 50;
        if (!pedido)
            continue;
        ++quantos;
        ultimo = std::max(ultimo, numero);
        lote += "<docZip NSU=\"" + QByteArray::number(numero).rightJustified(15, '0') + "\" schema=\"" +
                doc.schema.toUtf8() + "\">" + gzip(doc.xml).toBase64() + "</docZip>";
    }
    const bool achou = quantos > 0;
    return raiz("retDistDFeInt", "1.00",
                campo("tpAmb", tpAmb) + campo("verAplic", verAplic) +
                    campo("cStat", achou ? QStringLiteral("138") : QStringLiteral("137")) +
                    campo("xMotivo", achou ? QStringLiteral("Documento localizado")
                                           : QStringLiteral("Nenhum documento localizado")) +
                    // This layout's answer time carries no offset.
                    campo("dhResp", dataHora.left(19)) +
                    campo("ultNSU", QString::number(ultimo).rightJustified(15, QLatin1Char('0'))) +
                    campo("maxNSU", QString::number(std::max(maxNSU, ultimo)).rightJustified(15, QLatin1Char('0'))) +
                    (achou ? "<loteDistDFeInt>" + lote + "</loteDistDFeInt>" : QByteArray()),
                ns);
}

} // namespace testsupport::sefaz

namespace testsupport {

QByteArray gzip(const QByteArray &dados)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);  // +16: gzip wrapper
    // The single deflate call below has to finish the stream in one go, so the buffer is sized for
    // the worst case first. deflateBound needs the initialised stream, as the bound depends on its
    // settings.
    QByteArray out(int(deflateBound(&z, uLong(dados.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray gunzip(const QByteArray &dados)
{
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    QByteArray out;
    char bloco[16384];
    int r = Z_OK;
    // Each turn unpacks up to 16384 bytes. Z_OK means there is more to do; a truncated stream ends
    // the loop with an error code once no progress is possible, and the partial output is then
    // dropped.
    do {
        z.next_out = reinterpret_cast<Bytef *>(bloco);
        z.avail_out = sizeof bloco;
        r = inflate(&z, Z_NO_FLUSH);
        out.append(bloco, qsizetype(sizeof bloco - z.avail_out));
    } while (r == Z_OK);
    inflateEnd(&z);
    return r == Z_STREAM_END ? out : QByteArray();
}

} // namespace testsupport
