// The send against the local tax authority: A becomes T with key, protocol and the authorised
// document (valid against its schema, its signature verified by xmlsec1); a key the authority
// authorised after a lost answer is stored T from the query with no second send; a rejection
// keeps the row open with the key and XML of its build.
#include "MDFeFixture.h"

#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/VerificacaoXmlsec.h"
#include "transport/TransmissaoMDFe.h"

#include <gtest/gtest.h>

namespace transporttest {
namespace {

namespace xml = testsupport::sefaz;

// The status window as the program's: what it was told, in order.
class JanelaGravadora : public fiscal::JanelaStatus {
public:
    explicit JanelaGravadora(QStringList &textos) : m_textos(textos) {}
    void Mostrar(const QString &texto) override { m_textos << texto; }
    void Ocultar() override { m_textos << u"<oculta>"_s; }

private:
    QStringList &m_textos;
};

class TransmissaoMDFe : public MDFeTest {
protected:
    void SetUp() override
    {
        MDFeTest::SetUp();
        nfe->CriarJanelaStatus = [this] {
            ++janelas;
            return std::make_unique<JanelaGravadora>(status);
        };
    }
    QStringList status;
    int janelas = 0;

    int recepcoes()
    {
        int n = 0;
        for (const auto &r : sefaz->servidor().requests())
            n += r.header("Content-Type").contains("MDFeRecepcaoSinc") ? 1 : 0;
        return n;
    }
    int manifestoComDocumentos(const QVariantMap &colunas = {})
    {
        const int m = manifesto(colunas);
        const bool cte = colunas.value(u"TIPO_MDFE"_s) == u"CTE"_s;
        documento(m, 1, 11, cte ? u"57"_s : u"55"_s);
        documento(m, 3, 12, cte ? u"57"_s : u"55"_s);
        documento(m, 2, 13, cte ? u"57"_s : u"55"_s);
        return m;
    }
    // The stored authorised document: its schema, both signatures, xmlsec1 on the issuer's.
    void confereAutorizado(int m)
    {
        const QString chave = coluna(m, u"CHAVE"_s).toString();
        ASSERT_EQ(chave.size(), 44);
        EXPECT_EQ(coluna(m, u"SITUACAO"_s).toString(), u"T"_s);
        EXPECT_EQ(coluna(m, u"PROTOCOLO"_s).toString(), autoridade->protocolo(chave));
        EXPECT_FALSE(autoridade->protocolo(chave).isEmpty());
        const QByteArray proc = coluna(m, u"XML"_s).toString().toUtf8();
        EXPECT_TRUE(proc.contains("<mdfeProc"));
        EXPECT_EQ(xml::erroDeSchema(proc, u"mdfe/schemas/v3_0/procMDFe_v3.00.xsd"_s).toStdString(), "");
        EXPECT_EQ(xml::erroDeAssinatura(xml::elementos(proc, "protMDFe").value(0)).toStdString(), "");
        QString saida;
        EXPECT_EQ(testsupport::verificaComXmlsec(proc, u"infMDFe"_s, saida), 0) << saida.toStdString();
        testsupport::guardaArtefato(u"transport/mdfe/"_s + chave + u"-mdfe.xml"_s, proc);
    }
};

TEST_F(TransmissaoMDFe, AnOpenManifestIsSentAndStoredAsTransmitted)
{
    for (const char *tipo : {"NFE", "CTE"}) {
        SCOPED_TRACE(tipo);
        QVariantMap colunas{{u"TIPO_MDFE"_s, QLatin1String(tipo)}, {u"CNPJ_RESPONSAVEL"_s, u"33.000.167/0001-01"_s}};
        const int m = manifestoComDocumentos(colunas);
        if (QLatin1String(tipo) == QLatin1String("CTE"))
            seguradora(m, m, u"Tomador"_s, {u"AV-%1"_s.arg(m)});
        const int antes = recepcoes();
        EXPECT_EQ(transport::TransmiteMDFe(*dm, m), u" MDFe transmitido com sucesso!"_s);
        EXPECT_EQ(recepcoes(), antes + 1);
        confereAutorizado(m);
        EXPECT_EQ(coluna(m, u"DATA_EMISSAO"_s).toDate(), QDate(2026, 3, 4));
    }
    // The send showed its step in the one status window, hidden again at the end.
    EXPECT_EQ(janelas, 1);
    EXPECT_TRUE(status.contains(u"Enviando dados do MDFe..."_s)) << status.join(u'|').toStdString();
    EXPECT_EQ(status.value(status.size() - 1), u"<oculta>"_s);
}

TEST_F(TransmissaoMDFe, AKeyAuthorisedAfterALostAnswerIsStoredFromTheQueryNeverSentAgain)
{
    const int m = manifestoComDocumentos();
    sefaz->setFalha(testsupport::SimuladorSefaz::Falha::PerderUmaResposta);
    EXPECT_THROW(transport::TransmiteMDFe(*dm, m), base::Error);
    EXPECT_EQ(coluna(m, u"SITUACAO"_s).toString(), u"A"_s);
    const QString chave = coluna(m, u"CHAVE"_s).toString();
    ASSERT_EQ(chave.size(), 44) << "the key and XML of the build are kept";
    EXPECT_FALSE(autoridade->protocolo(chave).isEmpty()) << "the authority did authorise it";

    // Two days later the user presses "Transmitir" again.
    relogio.set(QDateTime(QDate(2026, 3, 6), QTime(9, 0)));
    const int antes = recepcoes();
    status.clear();
    EXPECT_EQ(transport::TransmiteMDFe(*dm, m), u"MDFe já transmitido!"_s);
    EXPECT_EQ(recepcoes(), antes);
    EXPECT_EQ(status, (QStringList{u"Consultando MDFe..."_s, u"<oculta>"_s}));
    EXPECT_EQ(coluna(m, u"CHAVE"_s).toString(), chave);
    confereAutorizado(m);
    EXPECT_EQ(coluna(m, u"DATA_EMISSAO"_s).toDate(), QDate(2026, 3, 4)) << "the day of dhEmi, not of the query";
}

TEST_F(TransmissaoMDFe, ARejectionKeepsTheRowOpenAndSaysWhy)
{
    const int m = manifestoComDocumentos();
    autoridade->setProximoCStat(686);
    try {
        transport::TransmiteMDFe(*dm, m);
        ADD_FAILURE() << "accepted";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().startsWith(u"ERRO:"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(coluna(m, u"SITUACAO"_s).toString(), u"A"_s);
    EXPECT_EQ(coluna(m, u"CHAVE"_s).toString().size(), 44);
    EXPECT_TRUE(coluna(m, u"XML"_s).toString().contains(u"<infMDFe"_s));
    EXPECT_TRUE(coluna(m, u"PROTOCOLO"_s).toString().isEmpty());
    // The next try builds and sends anew.
    EXPECT_EQ(transport::TransmiteMDFe(*dm, m), u" MDFe transmitido com sucesso!"_s);
    confereAutorizado(m);
}

} // namespace
} // namespace transporttest
