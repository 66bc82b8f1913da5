// The CT-e module against the local tax authority: a status query of the company's settings
// answers in service, and its progress shows in the program's one status window and goes when the
// call ends.
#include "CTeFixture.h"

#include "core/Dados.h"
#include "platform/security/SecretStore.h"
#include "support/SimuladorSefaz.h"
#include "support/SimuladorSefazCTe.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "documents/cte/services/WebServicesCTe.h"
#include "transport/DmCTe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace transporttest {
namespace {

using namespace Qt::StringLiterals;

TEST_F(CTeTest, StatusOfTheCompanysSettings_AnswersInServiceThroughTheSharedWindow)
{
    testsupport::TempDir local;
    testsupport::SimuladorSefaz sefaz;
    testsupport::SimuladorCTe autoridade{sefaz};
    const QString repositorio = QFileInfo(QStringLiteral(RIDA_RELATORIO_DIR)).absolutePath();
    // The authority validates what it receives against the schemas beside the program.
    ASSERT_TRUE(QFile::link(repositorio + u"/schemas"_s, pasta.file(u"Schemas"_s)));
    testsupport::A1Options o;
    o.cnpj = u"11222333000181"_s;
    const QString pfx = QDir(local.path()).filePath(u"certificado.pfx"_s);
    QFile arquivo(pfx);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(testsupport::TestCertificateAuthority::instance().issueA1(o, u"a1-cte"_s));
    arquivo.close();
    executa(u"update VENDAS_PARAMETROS set UF='SP', AMBIENTE=1, VERSAO_CTE=2, CRYPTLIB='3', HTTPLIB='2', XMLSIGN='4',"
            " SSL_TIPO=5, CAMINHO_CERTIFICADO=:PFX, SENHACERTIFICADO=:SENHA, PATH_SCHEMA_CTE=:SCHEMA where EMPRESA=1"_s,
            {{u"PFX"_s, pfx},
             {u"SENHA"_s, security::protectSecret(u"a1-cte"_s)},
             {u"SCHEMA"_s, repositorio + u"/schemas/cte/schemas/v4_0"_s}});

    transport::TdmCTe cte(*dados, *nfe);
    cte.ConfiguraCTe();
    // The simulator stands where the published addresses of the state stand.
    const QString ini = QDir(local.path()).filePath(u"DAZuCTeServicos.ini"_s);
    QFile tabela(ini);
    ASSERT_TRUE(tabela.open(QIODevice::WriteOnly));
    tabela.write(autoridade.tabelaDeServicos().toUtf8());
    tabela.close();
    cte.DAZuCTe.Configuracoes().Arquivos().SetIniServicos(ini);
    cte.DAZuCTe.Configuracoes().WebServices().Params.clear();
    cte.DAZuCTe.CarregarIniParams(false);
    cte.DAZuCTe.SSL().ArquivoCA = sefaz.caFile();

    ASSERT_TRUE(cte.DAZuCTe.WebServices().StatusServico.Executar())
        << cte.DAZuCTe.WebServices().StatusServico.Msg().toStdString();
    EXPECT_EQ(cte.DAZuCTe.WebServices().StatusServico.cStat, 107);
    ASSERT_NE(janela(), nullptr);
    EXPECT_EQ(janela()->textos.value(0), u"Verificando Status do servico..."_s);
    EXPECT_FALSE(janela()->visivel) << "the window goes when the call ends";
    EXPECT_EQ(janelasCriadas, 1);
}

} // namespace
} // namespace transporttest
