// The CF-e and cancellation XML of the CF-e tests' documents, in every layout the writer knows,
// held byte for byte against the texts stored beside the tests, both as written and as written
// again from what the reader took from them. RIDA_GRAVAR_REFERENCIAS=1 writes the stored files anew
// (after a change that is meant).
#include "documents/model/CFe.h"
#include "documents/model/CFeCanc.h"
#include "CFeTestes.h"
#include "support/esquemas/EsquemasFiscais.h"

#include "../../support/Artifacts.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace docfiscal;
using namespace dfe;
using namespace Qt::StringLiterals;

namespace {

QString pastaReferencias()
{
    return esquemas::raizRepositorio() + u"/tests/data/cfe/referencia"_s;
}

// `obtido` against the stored file `nome`; a difference keeps what was obtained among the
// artifacts, to be compared by hand.
void confere(const QString &nome, const QByteArray &obtido)
{
    QFile f(pastaReferencias() + u'/' + nome);
    if (qEnvironmentVariableIntValue("RIDA_GRAVAR_REFERENCIAS") == 1) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << f.fileName().toStdString();
        f.write(obtido);
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "sem referência: " << f.fileName().toStdString();
    const QByteArray esperado = f.readAll();
    if (esperado != obtido)
        testsupport::guardaArtefato(u"invalid/cfe-referencia/"_s + nome, obtido);
    EXPECT_TRUE(esperado == obtido) << nome.toStdString() << " difere da referência";
}

// The document as written, and as written again from what the reader took from that text.
template <class D>
void confereDocumento(D &documento, const QString &nome, bool aplicacao)
{
    const QByteArray xml = documento.GerarXML(aplicacao);
    confere(nome + u".xml"_s, xml);
    D lido;
    lido.SetXMLString(xml);
    confere(nome + u"-relido.xml"_s, lido.GerarXML(aplicacao));
}

const char *const kVersoes[] = {"0.07", "0.08", "0.09", "0.10"};

} // namespace

TEST(CFeReferencia, SalesOfEveryLayout_WriteTheStoredXml)
{
    for (const char *versao : kVersoes) {
        SCOPED_TRACE(versao);
        const QString sufixo = u"-v"_s + QString::fromLatin1(versao).remove(u'.');
        TCFe aplicacao;
        cfetestes::preencherAplicacao(aplicacao, versao);
        confereDocumento(aplicacao, u"aplicacao"_s + sufixo, true);
        TCFe completo;
        cfetestes::preencherCompleto(completo, versao);
        confereDocumento(completo, u"completo"_s + sufixo, false);
        TCFe rico;
        cfetestes::preencherRico(rico, versao);
        confereDocumento(rico, u"rico"_s + sufixo, false);
        confereDocumento(rico, u"rico-aplicacao"_s + sufixo, true);
    }
}

TEST(CFeReferencia, CancellationsOfEveryLayout_WriteTheStoredXml)
{
    TCFeCanc pedido;
    cfetestes::preencherCancelamentoPedido(pedido);
    confereDocumento(pedido, u"cancelamento-pedido"_s, true);
    for (const double versao : {0.07, 0.08, 0.09}) {
        SCOPED_TRACE(versao);
        TCFeCanc canc;
        cfetestes::preencherCancelamentoCompleto(canc, versao);
        canc.InfAdic.obsFisco.New()->xCampo = u"xCampo1"_s;
        canc.InfAdic.obsFisco[0].xTexto = u"texto"_s;
        confereDocumento(canc, u"cancelamento-v"_s + QString::number(versao, 'f', 2).remove(u'.'), false);
    }
}
