// The NFC-e of a terminal whose SAT settings name the MF-e integrator goes through the fiscal
// integrator: the component's parameters (versaoDados, cUF, the envelope in Base64) in a request
// of component "NFCE"; the answer read from its lines (plain, Base64, too short, an error line);
// the NF-e of the same terminal still over HTTP. The test integrator relays the envelope to the
// local tax authority, as the real one forwards it.
#include "NFeFiscalFixture.h"

#include "support/sefazlocal/ServicosNFeFixture.h"

#include "documents/nfe/NotasFiscais.h"
#include "documents/nfe/WebServicesNFe.h"
#include "support/SimuladorIntegrador.h"

#include <gtest/gtest.h>

using namespace fiscaltest;

namespace {

using Pedido = testsupport::SimuladorIntegrador::Pedido;

class IntegradorNFCe : public NFeFiscal {
protected:
    void SetUp() override
    {
        NFeFiscal::SetUp();
        terminal(u"TIPO_SAT_DLL = 'mfe_Integrador_XML'"_s);
        integrador = std::make_unique<testsupport::SimuladorIntegrador>(nfe->DAZuIntegrador1.Config);
    }
    // The authority's SOAP answer to the envelope the integrator was given.
    QByteArray repassa(const Pedido &p)
    {
        const QByteArray envelope = QByteArray::fromBase64(p.parametros.value(u"dados"_s).toLatin1());
        return nfe->DAZuNFe.SSL().Enviar(envelope, sefaz->url(p.metodo), sefaz->acao(p.metodo));
    }
    // Sends NFC-e `numero`; true when it was authorised. `erro` gets the component's message.
    bool envia(int numero, QString &erro, int modelo = 65)
    {
        nfe->ConfiguraNFe(modelo == 65 ? u"NFCe"_s : u"NFe"_s);
        nfe::TDAZuNFe &c = nfe->DAZuNFe;
        c.NotasFiscais().Clear();
        nfe::NotaFiscal &n = c.NotasFiscais().Add();
        testenfe::amostraParaHomologacao(n, numero, modelo);
        try {
            return c.Enviar(QString::number(numero), false, true) && n.cStat() == 100;
        } catch (const base::Error &e) {
            erro = e.message();
            return false;
        }
    }
    std::unique_ptr<testsupport::SimuladorIntegrador> integrador;
};

TEST_F(IntegradorNFCe, AuthorisedThroughTheIntegrator_PlainOrBase64Answer)
{
    for (const bool base64 : {false, true}) {
        SCOPED_TRACE(base64 ? "Base64" : "texto");
        integrador->responde = [&](const Pedido &p) {
            const QByteArray soap = repassa(p);
            return testsupport::SimuladorIntegrador::retorno(
                {p.identificador, u"0"_s, u"Processado"_s, QString(), QString(), QString(),
                 base64 ? QString::fromLatin1(soap.toBase64()) : QString::fromUtf8(soap)});
        };
        const int pedidos = int(integrador->pedidos.size());
        QString erro;
        EXPECT_TRUE(envia(base64 ? 802 : 801, erro)) << erro.toStdString();
        ASSERT_EQ(integrador->pedidos.size(), pedidos + 1);
        const Pedido &p = integrador->pedidos.last();
        EXPECT_EQ(p.componente, u"NFCE"_s);
        EXPECT_EQ(p.metodo, u"NFeAutorizacao4"_s);
        EXPECT_EQ(p.parametros.value(u"versaoDados"_s), u"4.00"_s);
        EXPECT_EQ(p.parametros.value(u"cUF"_s), u"35"_s);
        EXPECT_TRUE(QByteArray::fromBase64(p.parametros.value(u"dados"_s).toLatin1()).contains("<NFe"));
        EXPECT_FALSE(sefaz->protocolo(nfe->DAZuNFe.NotasFiscais()[0].NumID()).isEmpty());
    }
    confereTrafego(u"nfce/salvar"_s);
}

TEST_F(IntegradorNFCe, ShortOrErrorAnswers_TheirMessageAndNothingAuthorised)
{
    struct Caso {
        const char *nome;
        QStringList linhas;
        QString mensagem;
    };
    const Caso casos[] = {
        {"linha de erro", {u"1"_s, u"ERRO"_s, u"Integrador sem comunicação com a SEFAZ"_s}, u"Integrador sem comunicação com a SEFAZ"_s},
        {"sem a terceira linha", {u"1"_s}, u"Resposta do Integrador inválida"_s},
        {"seis linhas, sem a resposta", {u"1"_s, u"0"_s, u"Processado"_s, {}, {}, {}}, u"Resposta do Integrador inválida"_s},
    };
    int numero = 810;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        integrador->responde = [&](const Pedido &) { return testsupport::SimuladorIntegrador::retorno(c.linhas); };
        QString erro;
        EXPECT_FALSE(envia(++numero, erro));
        EXPECT_TRUE(erro.contains(c.mensagem)) << erro.toStdString();
        EXPECT_TRUE(sefaz->protocolo(nfe->DAZuNFe.NotasFiscais()[0].NumID()).isEmpty());
    }
    // No answer at all reads as too short.
    integrador->responde = [](const Pedido &) { return QByteArray("<Resposta/>"); };
    QString erro;
    EXPECT_FALSE(envia(++numero, erro));
    EXPECT_TRUE(erro.contains(u"Resposta do Integrador inválida"_s)) << erro.toStdString();
}

TEST_F(IntegradorNFCe, TheNFeOfTheSameTerminalGoesOverHttp)
{
    QString erro;
    EXPECT_TRUE(envia(820, erro, 55)) << erro.toStdString();
    EXPECT_TRUE(integrador->pedidos.isEmpty());
    EXPECT_EQ(nfe->DAZuNFe.Integrador, nullptr);
    // Even with the integrator linked, an NF-e goes over HTTP, and the link stays for what follows.
    nfe::TDAZuNFe &c = nfe->DAZuNFe;
    c.Integrador = &nfe->DAZuIntegrador1;
    c.NotasFiscais().Clear();
    testenfe::amostraParaHomologacao(c.NotasFiscais().Add(), 821, 55);
    EXPECT_TRUE(c.Enviar(u"821"_s, false, true));
    EXPECT_EQ(c.NotasFiscais()[0].cStat(), 100);
    EXPECT_TRUE(integrador->pedidos.isEmpty());
    EXPECT_EQ(c.Integrador, &nfe->DAZuIntegrador1);
    // The NFC-e of a terminal without the MF-e settings: no integrator either.
    terminal(u"TIPO_SAT_DLL = 'satDinamico_cdecl'"_s);
    nfe->ConfiguraNFe(u"NFCe"_s);
    EXPECT_EQ(nfe->DAZuNFe.Integrador, nullptr);
    terminal(u"TIPO_SAT_DLL = 'mfe_Integrador_XML'"_s);
    nfe->ConfiguraNFe(u"NFCe"_s);
    EXPECT_EQ(nfe->DAZuNFe.Integrador, &nfe->DAZuIntegrador1);
}

} // namespace
