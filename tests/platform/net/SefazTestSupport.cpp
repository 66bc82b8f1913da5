// The client, artefacts and answer checks of the tests against the local tax authority.
#include "SefazTestSupport.h"

#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/TestCertificateAuthority.h"

#include <QFile>
#include <QRegularExpression>

namespace sefaztest {

using namespace testsupport::sefaz;

// Turns published samples into signed notes and exchanges messages with the simulator held by the
// fixture. The constructor issues one A1 certificate, which serves both as the client's TLS
// identity and as the signing key in assina. nfeAssinada produces a note that lote can wrap, and
// envia sends any message, stores both sides and judges the answer before handing it back as a
// Retorno.
QString Retorno::campo(const QString &elemento) const { return valor(xml, elemento); }

QString pastaExemplos()
{
    return qEnvironmentVariable("RIDA_SOURCE_DIR", QStringLiteral(RIDA_REPOSITORY)) +
           QStringLiteral("/tests/data/fiscal-samples");
}

// Check digit of the access key: modulo 11 with weights 2 to 9 from the right; 0 or 1 left gives 0.
QString outraChaveMesmoNumero(const QString &chave)
{
    // Drops the old check digit of a 44-digit key. A key whose code is already 87654321 comes back
    // as the same key.
    QString base = chave.left(43);
    base.replace(35, 8, QStringLiteral("87654321"));
    // The fixed tail 87654321 alone adds 1*2 + 2*3 + ... + 8*9 = 240, then the weight starts again
    // at 2.
    int soma = 0, peso = 2;
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        soma += base.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // Remainders 0 and 1 would give 11 and 10, too long for one digit; remainder 2 gives 9.
    const int resto = soma % 11;
    return base + QString::number(resto < 2 ? 0 : 11 - resto);
}

SefazTest::SefazTest()
{
    testsupport::A1Options emitente;
    emitente.cnpj = QString::fromLatin1(kCnpjEmitente);
    pfx = testsupport::TestCertificateAuthority::instance().issueA1(emitente, QString::fromLatin1(kSenhaA1));
    cliente.settings().pfxData = pfx;
    cliente.settings().pfxPassword = QString::fromLatin1(kSenhaA1);
    cliente.settings().caFile = sefaz.caFile();
    cliente.settings().timeOutMs = 10000;
}

QByteArray SefazTest::assina(const QByteArray &documento) const
{
    return assinaDocumento(documento, pfx, QString::fromLatin1(kSenhaA1));
}

QByteArray SefazTest::nfeAssinada(const QString &arquivo, const std::function<QByteArray(QByteArray)> &altera) const
{
    QFile file(pastaExemplos() + QStringLiteral("/nfe/") + arquivo);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    // Yields an empty array when the sample holds no NFe.
    QByteArray nfe = elementos(file.readAll(), "NFe").value(0);
    // The class after the name keeps SignatureValue from matching as the start; the dot option
    // lets the match span lines.
    static const QRegularExpression assinatura(QStringLiteral("\\s*<Signature[\\s>].*</Signature>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    nfe = QString::fromUtf8(nfe).remove(assinatura).toUtf8();
    // The change comes before signing, so the new signature covers it.
    if (altera)
        nfe = altera(nfe);
    return assina(nfe);
}

QByteArray SefazTest::lote(const QList<QByteArray> &notas, bool sincrono, const QString &idLote)
{
    QByteArray out = R"(<enviNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">)" + campo("idLote", idLote) +
                     campo("indSinc", sincrono ? QStringLiteral("1") : QStringLiteral("0"));
    for (QByteArray nfe : notas) {
        // An XML declaration may stand only at the start of a document, so it cannot stay inside
        // the batch.
        if (nfe.startsWith("<?xml"))
            nfe = nfe.mid(nfe.indexOf("?>") + 2).trimmed();
        out += nfe;
    }
    return out + "</enviNFe>";
}

Retorno SefazTest::envia(const QString &servico, const QByteArray &mensagem, const QString &caso,
                         const QString &schemaRetorno, bool pedidoInvalido)
{
    const QString pasta = pedidoInvalido ? QStringLiteral("invalid/sefaz/") : QStringLiteral("sefaz/");
    // Saved before sending, so the request remains on disk even when send throws.
    testsupport::guardaArtefato(pasta + caso + QStringLiteral("-ped.xml"), mensagem);
    const QByteArray resposta = cliente.send(sefaz.url(servico), sefaz.acao(servico),
                                             net::buildSoapEnvelope(mensagem, sefaz.namespaceServico(servico)));
    Retorno ret{net::extractSoapResult(resposta, {"nfeResultMsg", "nfeDistDFeInteresseResult", "admCscNFCeResult"})};
    testsupport::guardaArtefato(QStringLiteral("sefaz/") + caso + QStringLiteral("-ret.xml"), ret.xml);
    EXPECT_FALSE(ret.xml.isEmpty()) << resposta.constData();
    if (!schemaRetorno.isEmpty()) {
        EXPECT_EQ(erroDeSchema(ret.xml, schemaRetorno), QString()) << ret.xml.constData();
    }
    for (const char *protocolo : {"protNFe", "retEvento", "retInutNFe"}) {
        for (const QByteArray &assinado : elementos(ret.xml, protocolo)) {
            // Unsigned protocols are accepted; a signature is checked only where one is present.
            if (assinado.contains("<Signature")) {
                EXPECT_EQ(erroDeAssinatura(assinado), QString()) << protocolo;
            }
        }
    }
    return ret;
}

} // namespace sefaztest
