// The local tax authority's set-up of a test's program folder.
#include "support/sefazlocal/SefazLocal.h"

#include "support/sefazlocal/ProgramaTeste.h"

#include "platform/security/SecretStore.h"
#include "support/SimuladorSefaz.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace fiscaltest {

using namespace Qt::StringLiterals;

// Sets up a test's program folder for the simulator and checks the XML files produced there.
// preparaSefazLocal links the schemas, writes the endpoint table and the certificate, then updates
// the settings through the executa callback it is given. Its paths come from pastaDoPrograma,
// which creates each folder as the path is asked for. The two checking functions run xmllint and
// xmlsec1 on a file and rely on the Schemas link and the test authority's CA.
QString pastaDoPrograma(const testsupport::TempDir &pasta, const QString &nome)
{
    const QString caminho = pasta.file(nome);
    QDir().mkpath(caminho);
    return caminho;
}

// The password here must stay the same as the one stored in SENHACERTIFICADO by preparaSefazLocal.
// The file is closed when the function returns, before the settings name it.
void certificadoDaLoja(const testsupport::TempDir &pasta, const QString &cnpj)
{
    testsupport::A1Options o;
    o.cnpj = cnpj;
    QFile pfx(pasta.file(u"loja.pfx"_s));
    ASSERT_TRUE(pfx.open(QIODevice::WriteOnly));
    pfx.write(testsupport::TestCertificateAuthority::instance().issueA1(o, u"a1"_s));
}

void preparaSefazLocal(testsupport::SimuladorSefaz &sefaz, const testsupport::TempDir &pasta, const QString &cnpj,
                       const Executa &executa)
{
    // Creating the link fails if the name already exists, so a folder can be prepared only once.
    ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR "/Schemas"), pasta.file(u"Schemas"_s)));
    // The endpoint table beside the program: every service at the simulator.
    const QString texto = sefaz.tabelaDeServicos();
    QFile ini(pasta.file(u"DAZuNFeServicos.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(texto.toUtf8());
    // Closing flushes the table to disk before anything reads it.
    ini.close();

    // A failed assertion inside this call leaves only that function; the failure is recorded and
    // the set-up below still runs.
    certificadoDaLoja(pasta, cnpj);

    // Only company 1 is changed, so its parameters row must exist beforehand. The ten output
    // folders are created while the list of values is being built, before the statement runs.
    executa(u"update VENDAS_PARAMETROS set AMBIENTE = 1, TIPO_EMISSAO = 4, CRYPTLIB = '3', HTTPLIB = '2', XMLSIGN = '4', VERSAONFE = 3, "
               "VERSAOQRCODE = 2, AGUARDAR = 1, TENTATIVAS = 5, INTERVALO = 1, AJUSTARAUTO = 'N', "
               "VISUALIZAR = 'N', SALVARSOAP = 'N', LITERAL = 'N', UF = 'SP', SSL_TIPO = 5, "
               "PATHSCHEMAS_NFE = NULL, PATHSCHEMAS = NULL, "
               "PATHSALVARNFE = :SN, PATHENVIADA_NFE = :EN, PATHINUTI_NFE = :IN, PATHEVENTO_NFE = :VN, "
               "PATHPDF_NFE = :PN, PATHSALVAR = :SC, PATHNFE = :EC, PATHINUTI = :IC, PATHEVENTO = :VC, "
               "PATHPDF = :PC, IDTOKEN = '2', TOKEN = :TOKEN, CAMINHO_CERTIFICADO = :CERT, SENHACERTIFICADO = :SENHA "
            "where EMPRESA = 1"_s,
               {{u"SN"_s, pastaDoPrograma(pasta, u"nfe/salvar"_s)},
                {u"EN"_s, pastaDoPrograma(pasta, u"nfe/enviadas"_s)},
                {u"IN"_s, pastaDoPrograma(pasta, u"nfe/inutilizacao"_s)},
                {u"VN"_s, pastaDoPrograma(pasta, u"nfe/evento"_s)},
                {u"PN"_s, pastaDoPrograma(pasta, u"nfe/pdf"_s)},
                {u"SC"_s, pastaDoPrograma(pasta, u"nfce/salvar"_s)},
                {u"EC"_s, pastaDoPrograma(pasta, u"nfce/enviadas"_s)},
                {u"IC"_s, pastaDoPrograma(pasta, u"nfce/inutilizacao"_s)},
                {u"VC"_s, pastaDoPrograma(pasta, u"nfce/evento"_s)},
                {u"PC"_s, pastaDoPrograma(pasta, u"nfce/pdf"_s)},
                {u"TOKEN"_s, security::protectSecret(u"G8063QRRBKMR842YNCM5AFDRTA58DV81BMZI"_s)},
                {u"CERT"_s, pasta.file(u"loja.pfx"_s)},
                {u"SENHA"_s, security::protectSecret(u"a1"_s)}});
    executa(u"update CONFIG set EMPRESA = 'SOFTWARE DA LOJA', FONE1 = '(11)3333-4444', FONE2 = '(11)99999-8888', "
            "SITE = 'www.softwaredaloja.com.br'"_s,
            {});
}

// Exit code 0 becomes an empty text; for other codes the result is what the tool printed, with
// both of its channels merged.
QString erroDeSchemaNoPrograma(const testsupport::TempDir &pasta, const QString &arquivo, const QString &schema)
{
    QString saida;
    const int r = testenfe::executa(u"xmllint"_s, {u"--noout"_s, u"--schema"_s, pasta.file(u"Schemas/"_s + schema), arquivo},
                                    saida);
    return r == 0 ? QString() : saida;
}

QString erroDeAssinaturaNoPrograma(const testsupport::TempDir &pasta, const QString &arquivo, const QString &elementoId)
{
    const QString ac = testsupport::TestCertificateAuthority::instance().writeCaPem(pasta.path());
    QString saida;
    // Without a DTD xmlsec1 does not know which attribute is an identifier, so it is told that Id
    // on elementoId is one; otherwise the signature's reference could not be resolved.
    const int r = testenfe::executa(
        u"xmlsec1"_s, {u"--verify"_s, u"--id-attr:Id"_s, elementoId, u"--trusted-pem"_s, ac, arquivo}, saida);
    return r == 0 ? QString() : saida;
}

} // namespace fiscaltest
