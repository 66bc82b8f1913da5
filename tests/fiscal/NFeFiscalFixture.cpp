// Builders of the NF-e data module's tests against the local tax authority.
#include "NFeFiscalFixture.h"

#include "ServicosNFeFixture.h"
#include "SefazLocal.h"

#include "documents/nfe/NotasFiscais.h"
#include "documents/nfe/WebServicesNFe.h"
#include "platform/security/SecretStore.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>

namespace fiscaltest {

void NFeFiscal::SetUp()
{
    ConfigTest::SetUp();
    sefaz = std::make_unique<testsupport::SimuladorSefaz>();
    dados->nometerminal = core::TDados::Getcomputer();
    dados->CriaTerminal();
    preparaSefazLocal(*sefaz, pasta, kCnpjEmitente, [this](const QString &sql, const QVariantMap &v) { executa(sql, v); });
    nfe = std::make_unique<fiscal::TdmNFe>(*dados);
    nfe->DAZuNFe.SSL().ArquivoCA = sefaz->caFile();
}

void NFeFiscal::TearDown()
{
    nfe.reset();
    sefaz.reset();
    ConfigTest::TearDown();
}

void NFeFiscal::parametros(const QString &atribuicoes, const QVariantMap &valores)
{
    executa(u"update VENDAS_PARAMETROS set "_s + atribuicoes + u" where EMPRESA = 1"_s, valores);
}

void NFeFiscal::terminal(const QString &atribuicoes, const QVariantMap &valores)
{
    QVariantMap v = valores;
    v.insert(u"NOME_TERMINAL"_s, dados->nometerminal);
    executa(u"update VENDAS_TERMINAIS set "_s + atribuicoes + u" where NOME = :NOME_TERMINAL"_s, v);
}

QString NFeFiscal::pastaDe(const QString &nome) const
{
    return pastaDoPrograma(pasta, nome);
}

QString NFeFiscal::autoriza(int numero, int modelo)
{
    nfe->ConfiguraNFe(modelo == 65 ? u"NFCe"_s : u"NFe"_s);
    nfe::TDAZuNFe &c = nfe->DAZuNFe;
    c.NotasFiscais().Clear();
    nfe::NotaFiscal &n = c.NotasFiscais().Add();
    testenfe::amostraParaHomologacao(n, numero, modelo);
    EXPECT_TRUE(c.Enviar(QString::number(numero), false, true)) << c.WebServices().Enviar().Msg().toStdString();
    EXPECT_EQ(n.cStat(), 100);
    return n.XMLOriginal().contains(u"<nfeProc"_s) ? n.XMLOriginal() : n.XML();
}

int NFeFiscal::gravaNFe(const QString &xml, const QString &situacao, int numero)
{
    return gravaMaster(u"NFE_MASTER"_s, u"55"_s, xml, situacao, numero);
}

int NFeFiscal::gravaNFCe(const QString &xml, const QString &situacao, int numero)
{
    return gravaMaster(u"NFCE_MASTER"_s, u"65"_s, xml, situacao, numero);
}

int NFeFiscal::gravaMaster(const QString &tabela, const QString &modelo, const QString &xml, const QString &situacao,
                           int numero)
{
    const int codigo = valor(u"select coalesce(max(CODIGO), 0) + 1 from %1"_s.arg(tabela)).toInt();
    executa(u"insert into %1 (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, XML, CHAVE, PROTOCOLO) "
            "values (:C, :N, '1', :M, :S, 1, :X, 'CHAVE ANTERIOR', '')"_s.arg(tabela),
            {{u"C"_s, codigo}, {u"N"_s, numero}, {u"M"_s, modelo}, {u"S"_s, situacao}, {u"X"_s, xml}});
    return codigo;
}

QString NFeFiscal::linhaPorIsql(const QString &tabela, int codigo)
{
    const QStringList linhas = testsupport::isql(
        database().path(), u"select trim(SITUACAO) || '|' || coalesce(trim(PROTOCOLO), '') || '|' || "
                           "coalesce(trim(CHAVE), '') from %1 where CODIGO = %2;"_s.arg(tabela).arg(codigo));
    return linhas.isEmpty() ? QString() : linhas.last();
}

QString NFeFiscal::erroDeSchema(const QString &arquivo, const QString &schema) const
{
    return erroDeSchemaNoPrograma(pasta, arquivo, schema);
}

QString NFeFiscal::erroDeAssinatura(const QString &arquivo, const QString &elementoId) const
{
    return erroDeAssinaturaNoPrograma(pasta, arquivo, elementoId);
}

QString NFeFiscal::gravaTemporario(const QString &nome, const QString &conteudo) const
{
    const QString caminho = pasta.file(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo.toUtf8());
    return caminho;
}

QStringList NFeFiscal::arquivos(const QString &fim) const
{
    return testenfe::arquivosSob(pasta.path(), fim);
}

} // namespace fiscaltest
