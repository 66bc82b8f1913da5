// The CNPJ and postal-code lookups against the services' simulator on 127.0.0.1, and their
// settings file with the access key kept protected.
#include "platform/net/ConfiguracaoConsultas.h"
#include "platform/net/ConsultaCep.h"
#include "platform/net/ConsultaCnpj.h"
#include "platform/net/HttpClient.h"

#include "platform/base/Paths.h"
#include "support/SimuladorConsultas.h"
#include "support/TempDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using testsupport::SimuladorConsultas;

// Covers reading a company's JSON into a net::TPessoa, the look-ups over HTTP, and the settings
// file. The reading tests hand bytes straight to lePessoaCnpj and need no server. The HTTP tests
// first register an answer in SimuladorConsultas, then point the look-up at simulador.url() and
// check both the result and the requests the simulator recorded. The settings test works in a
// temporary program folder and looks at the raw file as well as at what is read back.
TEST(ConsultaCnpj, MembersAreReadAsText_NullsEmpty_NumbersAsDigits_PartnersJoined)
{
    QJsonObject r = SimuladorConsultas::empresaCompleta("11444777000161");
    r["complemento"] = QJsonValue::Null;
    net::TPessoa p;
    net::lePessoaCnpj(QJsonDocument(r).toJson(), p);
    EXPECT_EQ(p.razao, "Comercial Souza & Filhos Ltda");
    EXPECT_EQ(p.logradouro, "RUA DAS ACACIAS");
    EXPECT_EQ(p.complemento, "");
    EXPECT_EQ(p.cnae, "4711302");
    EXPECT_EQ(p.ibge, "4205407");
    EXPECT_EQ(p.situacao, "ATIVA");
    EXPECT_EQ(p.tipo, "MATRIZ");
    EXPECT_EQ(p.porte, "MICRO EMPRESA");
    EXPECT_EQ(p.socioAdministrador, "MARIA DAS GRACAS SOUZA, JOAO CARLOS SOUZA");
    // The same p is read into again, so the empty list has to overwrite the partners' names left
    // by the first reading.
    r["qsa"] = QJsonArray();
    net::lePessoaCnpj(QJsonDocument(r).toJson(), p);
    EXPECT_EQ(p.socioAdministrador, "");
    p.Clear();
    EXPECT_TRUE(p.razao.isEmpty() && p.ibge.isEmpty());
}

TEST(ConsultaCnpj, FailuresSayWhat)
{
    // semResposta says which exception is due: CnpjSemResposta when the body holds no JSON object
    // at all, another base::Error when the object is there but lacks a member.
    struct Caso {
        const char *nome;
        QByteArray corpo;
        bool semResposta;
        const char *texto;
    };
    QJsonObject semUf = SimuladorConsultas::empresaCompleta("11444777000161");
    semUf.remove("uf");
    // "[1,2]" is well-formed JSON, yet it counts as no answer because its root is not an object.
    const Caso casos[] = {{"vazio", "", true, "A resposta da API está vazia."},
                          {"html", "<html></html>", true, "Não foi possível parsear o JSON de resposta ou o objeto raiz é nulo."},
                          {"lista", "[1,2]", true, "Não foi possível parsear"},
                          {"semUf", QJsonDocument(semUf).toJson(), false, "\"uf\""}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        net::TPessoa p;
        try {
            net::lePessoaCnpj(c.corpo, p);
            ADD_FAILURE() << "no failure";
        } catch (const net::CnpjSemResposta &e) {
            EXPECT_TRUE(c.semResposta);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.texto))) << e.message().toStdString();
        } catch (const base::Error &e) {
            // CnpjSemResposta is caught by the handler above, so only the other errors arrive
            // here.
            EXPECT_FALSE(c.semResposta);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.texto))) << e.message().toStdString();
        }
    }
    // The members before the missing one were read.
    net::TPessoa p;
    // Members are stored as they are read, so a caller that catches the error holds a partly
    // filled p: municipio is set, while cep, read after uf, is still empty.
    EXPECT_THROW(net::lePessoaCnpj(QJsonDocument(semUf).toJson(), p), base::Error);
    EXPECT_EQ(p.municipio, QStringLiteral("Florianópolis"));
    EXPECT_EQ(p.cep, "");
}

TEST(ConsultaCnpj, AskedOverHttpWithTheServicesPath)
{
    SimuladorConsultas simulador;
    simulador.empresa("12ABC34501DE35", SimuladorConsultas::empresaCompleta("12ABC34501DE35"));
    net::HttpClient http;
    net::TPessoa p;
    // The base address ends in a slash here, and the path checked below must still come out
    // without a doubled one. The letters in the CNPJ go into the path unchanged.
    net::BuscaCNPJ(http, simulador.url() + "/", "12ABC34501DE35", p);
    EXPECT_EQ(p.razao, "Comercial Souza & Filhos Ltda");
    // Must hold before first() is called, which needs a non-empty list.
    ASSERT_EQ(simulador.pedidos().size(), 1);
    EXPECT_EQ(simulador.pedidos().first().target, "/api/cnpj/v1/12ABC34501DE35");
    EXPECT_EQ(simulador.pedidos().first().header("Accept-Charset"), "utf-8, *;q=0.8");
}

TEST(ConsultaCep, BothServicesGiveTheSameAddress)
{
    SimuladorConsultas simulador;
    // Registered under the bare eight digits, while the look-up below is given the hyphenated
    // form.
    simulador.endereco("88010400", {"Rua", "Felipe Schmidt", "até 500/501", "Centro", "Florianópolis", "SC", "4205407"});
    net::HttpClient http;
    // One registered address serves both services, so any difference in the results comes from how
    // each answer is read.
    for (net::WebServiceCep s : {net::WebServiceCep::ViaCep, net::WebServiceCep::RepublicaVirtual}) {
        SCOPED_TRACE(int(s));
        net::ConsultaCep c(http);
        c.webService = s;
        c.url = simulador.url();
        const QList<net::EnderecoCep> lista = c.buscarPorCep("88010-400");
        ASSERT_EQ(lista.size(), 1);
        EXPECT_EQ(lista.first().enderecoCompleto(), "Rua Felipe Schmidt");
        EXPECT_EQ(lista.first().bairro, "Centro");
        EXPECT_EQ(lista.first().municipio, QStringLiteral("Florianópolis"));
        EXPECT_EQ(lista.first().uf, "SC");
        EXPECT_EQ(lista.first().ibge, "4205407") << "República Virtual's from the national list";
        // An unknown but well-formed CEP gives an empty list, not an exception. Only malformed
        // text throws, as checked below.
        EXPECT_TRUE(c.buscarPorCep("88000-000").isEmpty()) << "unknown CEP";
    }
    net::ConsultaCep c(http);
    c.url = simulador.url();
    // This one has seven digits. The next has eight characters, but a letter O where a zero
    // belongs.
    EXPECT_THROW(c.buscarPorCep("8801-040"), base::Error);
    EXPECT_THROW(c.buscarPorCep("88O10400"), base::Error);
    // Two services with two look-ups each make 4, so the two malformed texts added nothing.
    EXPECT_EQ(simulador.pedidos().size(), 4) << "a text that is no CEP is never sent";
}

TEST(ConfiguracaoConsultas, KeyIsStoredProtected_AndReadBack_AddressesDefaultToThePublicServices)
{
    testsupport::TempDir pasta;
    // Stands before the path is asked for, so that a path taken from the program folder lies in
    // the temporary one.
    base::ProgramFolderOverride programa(pasta.path());
    const QString arquivo = net::caminhoConfiguracaoConsultas();
    // Nothing has been written yet: reading must give the defaults instead of failing.
    net::ConfiguracaoConsultas c = net::leConfiguracaoConsultas(arquivo);
    EXPECT_EQ(c.urlCnpj, "https://brasilapi.com.br");
    EXPECT_TRUE(c.chaveCep.isEmpty());
    // Symbols such as $ are included on purpose of the round trip, since the stored form uses $ in
    // its own prefix.
    const QString chave = QStringLiteral("Ab3$kP9!zQ7#mN2&xR5*tY8@wL4^vC1");
    net::gravaChaveCep(chave, arquivo);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Takes the raw bytes from disk, as the settings reader would give the key already
    // unprotected.
    const QByteArray conteudo = f.readAll();
    EXPECT_FALSE(conteudo.contains(chave.toUtf8())) << "never in clear";
    EXPECT_TRUE(conteudo.contains("CHAVE_CEP=$seg1$"));
    EXPECT_EQ(net::leConfiguracaoConsultas(arquivo).chaveCep, chave);
}

} // namespace
