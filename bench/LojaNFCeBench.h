// The shop of the NFC-e benchmarks against the local tax authority: a database with the schema,
// the program folder (Banco.ini, the schemas, the endpoint table at the simulator, the A1
// certificate), the company as the authority knows it, one product with its IBPT row, and the
// data core with the NF-e data module and the stock service.
#pragma once

#include "EsquemaBench.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "fiscal/DmNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/security/SecretStore.h"
#include "support/Produto.h"
#include "support/SimuladorSefaz.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <stdexcept>

namespace benchsupport {

// Holds what an NFC-e benchmark needs to issue documents against the simulator, filled by monta in
// a fixed order. The database and the simulator come first, because preparaPasta writes the path
// of one and the URLs of the other into the ini files. The data core is created next, and
// preparaLoja writes the company, terminal, parameter and product rows through its connection. The
// fiscal and stock modules are built on that core, so they come last. Members are destroyed in
// reverse order of declaration: the modules go before the core, and the core before the simulator,
// the database and the folder.
struct LojaNFCe {
    base::ClockOverride relogio{QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))};
    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<testsupport::SimuladorSefaz> sefaz;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<fiscal::TdmNFe> nfe;
    std::unique_ptr<core::TDMEstoque> estoque;
};

inline void executa(core::TDados &d, const QString &sql, const QVariantMap &p = {})
{
    d.Conexao.execSQL(sql, p);
    // Committed statement by statement, so transactions started later see the row whichever
    // connection they use.
    d.Conexao.commit();
}

inline void escreve(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the bench's files");
    f.write(conteudo);
}

// The program folder: Banco.ini, the schemas, the endpoint table at the simulator, the certificate.
inline void preparaPasta(LojaNFCe &a)
{
    escreve(a.pasta.file(QStringLiteral("Banco.ini")),
            ("[BD]\r\nIP=\r\nPath=" + a.banco->path() + "\r\n").toUtf8());
    QFile::link(QStringLiteral(RIDA_BENCH_BIN_DIR "/Schemas"), a.pasta.file(QStringLiteral("Schemas")));
    QString ini = QStringLiteral("[NFCe_SP_H]\r\n");
    // Each key gets the simulator's URL for the service paired with it, NfeStatusServico_4.00 that
    // of NFeStatusServico4 for instance, so a.sefaz must exist before this runs.
    for (const auto &[chave, servico] : {std::pair{"NfeAutorizacao_4.00", "NFeAutorizacao4"},
                                         std::pair{"NfeRetAutorizacao_4.00", "NFeRetAutorizacao4"},
                                         std::pair{"NfeConsultaProtocolo_4.00", "NFeConsultaProtocolo4"},
                                         std::pair{"NfeStatusServico_4.00", "NFeStatusServico4"}})
        ini += QString::fromLatin1(chave) + u'=' + a.sefaz->url(QString::fromLatin1(servico)) + QStringLiteral("\r\n");
    // Unlike the four services above, these two are fixed texts that do not point at the
    // simulator.
    ini += QStringLiteral("URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\r\n"
                          "URL-ConsultaNFCe_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta\r\n");
    escreve(a.pasta.file(QStringLiteral("DAZuNFeServicos.ini")), ini.toUtf8());
    testsupport::A1Options o;
    // The same digits as the CNPJ preparaLoja gives the company, there with punctuation; the text
    // passed to issueA1 likewise matches what it stores in SENHACERTIFICADO. Change each pair
    // together.
    o.cnpj = QStringLiteral("34128745000152");
    escreve(a.pasta.file(QStringLiteral("loja.pfx")), testsupport::TestCertificateAuthority::instance().issueA1(o, QStringLiteral("a1")));
    // The folders that preparaLoja enters as PATHSALVAR, PATHNFE and PATHPDF.
    for (const char *p : {"nfce/salvar", "nfce/enviadas", "nfce/pdf"})
        QDir().mkpath(a.pasta.file(QString::fromLatin1(p)));
}

inline void preparaLoja(LojaNFCe &a)
{
    core::TDados &d = *a.dados;
    // Matching on CODIGO makes this work whether or not company 1 already has a row.
    executa(d, QStringLiteral("update or insert into EMPRESA (CODIGO, CNPJ, IE, RAZAO, FANTASIA, ENDERECO, NUMERO, BAIRRO, "
                              "ID_CIDADE, CIDADE, UF, ID_UF, CEP, FONE, CRT, INFORMAR_GTIN, EXIBE_ESTOQUE_FISCAL) values "
                              "(1, '34.128.745/0001-52', '803.879.214.167', 'ALIMENTOS LTDA', 'ALIMENTOS SAUDAVEIS', "
                              "'RUA FONSECA', '2', 'DISTRITO III', 3549102, 'SAO JOAO DA BOA VISTA', 'SP', 35, '13877123', "
                              "'(19)1234-5678', 3, 'S', 'S') matching (CODIGO)"));
    d.idEmpresa = 1;
    d.idUsuario = 1;
    // Reopened after the commit so that locate can find the company row as just written and leave
    // the dataset on it.
    core::reabre(d.qryEmpresa);
    d.qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    // The name is set before CriaTerminal and then selects the row in the update below, which
    // would change nothing if the terminal had no row yet.
    d.nometerminal = core::TDados::Getcomputer();
    d.CriaTerminal();
    executa(d, QStringLiteral("update VENDAS_TERMINAIS set SERIE = '1', TIPOIMPRESSORA = '0' where NOME = :N"),
            {{QStringLiteral("N"), d.nometerminal}});
    // Also a plain update: the parameter row of company 1 must exist by now, since with none it
    // would change nothing and raise no error. The token and the certificate password go through
    // protectSecret before they are stored.
    executa(d,
            QStringLiteral("update VENDAS_PARAMETROS set AMBIENTE = 1, TIPO_EMISSAO = 4, CRYPTLIB = '3', HTTPLIB = '2', "
                           "XMLSIGN = '4', VERSAONFE = 3, VERSAOQRCODE = 2, AGUARDAR = 1, TENTATIVAS = 5, INTERVALO = 1, "
                           "AJUSTARAUTO = 'N', VISUALIZAR = 'N', SALVARSOAP = 'N', LITERAL = 'N', UF = 'SP', SSL_TIPO = 5, "
                           "PATHSCHEMAS = NULL, PATHSCHEMAS_NFE = NULL, PATHSALVAR = :S, PATHNFE = :E, PATHPDF = :P, IDTOKEN = '2', TOKEN = :T, "
                           "CAMINHO_CERTIFICADO = :C, SENHACERTIFICADO = :SE, CLIENTE_PADRAO = 1, TIPO_APLICATIVO = 'N' "
                           "where EMPRESA = 1"),
            {{QStringLiteral("S"), a.pasta.file(QStringLiteral("nfce/salvar"))},
             {QStringLiteral("E"), a.pasta.file(QStringLiteral("nfce/enviadas"))},
             {QStringLiteral("P"), a.pasta.file(QStringLiteral("nfce/pdf"))},
             {QStringLiteral("T"), security::protectSecret(QStringLiteral("G8063QRRBKMR842YNCM5AFDRTA58DV81BMZI"))},
             {QStringLiteral("C"), a.pasta.file(QStringLiteral("loja.pfx"))},
             {QStringLiteral("SE"), security::protectSecret(QStringLiteral("a1"))}});
    // The code is the one given to the product below as its NCM, which ties the two rows together.
    executa(d, QStringLiteral("insert into IBPT (CODIGO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) "
                              "values ('21069090', '13.45', '15.45', '18.00', '0.00')"));
    testsupport::Produto p;
    p.codigo = 1;
    // A million in both quantities leaves room for the sales of a long run.
    p.qtd = 1000000;
    p.fiscal = 1000000.0;
    p.ncm = QStringLiteral("21069090");
    testsupport::makeProduto(d.Conexao, p);
    executa(d, QStringLiteral("update PRODUTO set CSTICMS = '000', CSTS = '01', ALIQ_ICM = 18, ALIQ_PIS = 1.65, "
                              "ALIQ_COF = 7.6, CFOP = '5102', UNIDADE = 'UN', ORIGEM = '0', CODBARRA = '7891000315507' "
                              "where CODIGO = 1"));
}

// Builds the shop into `a` (its fields empty).
inline void monta(LojaNFCe &a)
{
    a.banco = std::make_unique<testsupport::TestDatabase>();
    aplicaEsquema(a.banco->connection());
    a.sefaz = std::make_unique<testsupport::SimuladorSefaz>();
    // In place before the data core is created, so that whatever the core looks up in the program
    // folder comes from the temporary one.
    a.programa = std::make_unique<base::ProgramFolderOverride>(a.pasta.path());
    preparaPasta(a);
    a.dados = std::make_unique<core::TDados>();
    // Called by hand after construction and before preparaLoja, which already works through the
    // core's connection and datasets.
    a.dados->DataModuleCreate();
    preparaLoja(a);
    a.nfe = std::make_unique<fiscal::TdmNFe>(*a.dados);
    a.nfe->DAZuNFe.SSL().ArquivoCA = a.sefaz->caFile();
    a.estoque = std::make_unique<core::TDMEstoque>(*a.dados);
}

} // namespace benchsupport
