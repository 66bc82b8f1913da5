// The closing of open manifests against the local tax authority: the open list replaced for the
// current company only after a successful query, the closing event sent where the trip ends,
// "E" set by key on the transmitted manifest only, the open rows listed again after a re-read,
// and the window offscreen with its keys.
#include "MDFeFixture.h"

#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/Screenshot.h"
#include "support/SimuladorSefazXml.h"
#include "support/VerificacaoXmlsec.h"
#include "transport/Encerrar.h"
#include "transport/TransmissaoMDFe.h"
#include "transport/ui/EncerrarForm.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

namespace xml = testsupport::sefaz;

class EncerrarMDFe : public MDFeTest {
protected:
    void SetUp() override
    {
        MDFeTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            const int m = manifesto();
            documento(m, 1, 20 + i);
            ASSERT_EQ(transport::TransmiteMDFe(*dm, m), u" MDFe transmitido com sucesso!"_s);
            transmitidos << m;
            chaves << coluna(m, u"CHAVE"_s).toString();
        }
        // Another company's open row, and a stale one of this company that the authority no longer lists.
        executa(u"insert into MDFE_ENCERRAR (CHAVE, PROTOCOLO, FK_EMPRESA) values (:C, '1', 2)"_s, {{u"C"_s, QString(44, u'7')}});
        executa(u"insert into MDFE_ENCERRAR (CHAVE, PROTOCOLO, FK_EMPRESA) values (:C, '1', 1)"_s, {{u"C"_s, QString(44, u'8')}});
    }
    // A key pressed where the user's focus is, as the window gets it.
    static void tecla(QWidget &janela, Qt::Key key)
    {
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco && janela.isAncestorOf(foco) ? foco : &janela, key);
    }
    int linhas(const QString &where) { return valor(u"select count(*) from MDFE_ENCERRAR where "_s + where).toInt(); }
    QStringList lista(const transport::TEncerrar &e)
    {
        QStringList r;
        for (const auto &a : e.Lista())
            r << a.Chave;
        return r;
    }
    int indice(const transport::TEncerrar &e, const QString &chave) { return int(lista(e).indexOf(chave)); }

    QList<int> transmitidos;
    QStringList chaves;
};

TEST_F(EncerrarMDFe, TheQueryReplacesOnlyTheCurrentCompanysRowsAndTheyStayListed)
{
    transport::TEncerrar e(*dados, *nfe);
    e.LeLista();
    EXPECT_EQ(lista(e), QStringList{QString(44, u'8')}) << "a row inserted without a status counts as open";
    e.Pesquisar();
    QStringList esperadas = chaves;
    esperadas.sort();
    EXPECT_EQ(lista(e), esperadas);
    EXPECT_EQ(e.Lista()[0].Protocolo, autoridade->protocolo(esperadas[0]));
    EXPECT_EQ(linhas(u"FK_EMPRESA = 2"_s), 1) << "another company's rows are left alone";
    EXPECT_EQ(linhas(u"SITUACAO is null"_s), 0);
    // Read again by another window, the rows are still there.
    transport::TEncerrar outra(*dados, *nfe);
    outra.LeLista();
    EXPECT_EQ(lista(outra), esperadas);

    // A failed query changes nothing and says so.
    sefaz->setFalha(testsupport::SimuladorSefaz::Falha::FalhaSoap);
    EXPECT_THROW(e.Pesquisar(), base::Error);
    EXPECT_EQ(lista(e), esperadas);
    EXPECT_EQ(linhas(u"FK_EMPRESA = 1"_s), 2);
}

TEST_F(EncerrarMDFe, ClosingMarksTheTransmittedManifestByKeyWhereItsTripEnds)
{
    transport::TEncerrar e(*dados, *nfe);
    e.Pesquisar();
    EXPECT_EQ(e.EncerrarMDFe(indice(e, chaves[0])), u"MDFe encerrado com sucesso!"_s);
    EXPECT_EQ(coluna(transmitidos[0], u"SITUACAO"_s).toString(), u"E"_s);
    EXPECT_EQ(coluna(transmitidos[1], u"SITUACAO"_s).toString(), u"T"_s);
    EXPECT_EQ(lista(e), QStringList{chaves[1]}) << "re-read: the other one is still open";
    EXPECT_EQ(linhas(u"SITUACAO = 'E'"_s), 1);

    // The event: closed in Rio de Janeiro (UF_FIM, ID_DESTINO), signed and valid.
    const QByteArray pedido = sefaz->servidor().requests().last().body;
    const QByteArray evento = xml::elementos(pedido, "eventoMDFe").value(0);
    ASSERT_FALSE(evento.isEmpty());
    EXPECT_EQ(xml::valor(evento, u"cUF"_s), u"33"_s);
    EXPECT_EQ(xml::valor(evento, u"cMun"_s), u"3304557"_s);
    EXPECT_EQ(xml::valor(evento, u"dtEnc"_s), u"2026-03-04"_s);
    EXPECT_EQ(xml::erroDeSchema(evento, u"mdfe/schemas/v3_0/eventoMDFe_v3.00.xsd"_s).toStdString(), "");
    QString saida;
    EXPECT_EQ(testsupport::verificaComXmlsec(evento, u"infEvento"_s, saida), 0) << saida.toStdString();
    testsupport::guardaArtefato(u"transport/mdfe/encerramento-"_s + chaves[0] + u".xml"_s, evento);

    // A manifest of that key that is not "T" is reported and left as it is.
    executa(u"update MDFE_MASTER set SITUACAO = 'C' where CODIGO = :C"_s, {{u"C"_s, transmitidos[1]}});
    const QString msg = e.EncerrarMDFe(0);
    EXPECT_TRUE(msg.startsWith(u"MDFe encerrado com sucesso!"_s));
    EXPECT_TRUE(msg.contains(u"\"C\""_s)) << msg.toStdString();
    EXPECT_EQ(coluna(transmitidos[1], u"SITUACAO"_s).toString(), u"C"_s);
    EXPECT_TRUE(e.Lista().isEmpty());
    try {
        e.EncerrarMDFe(0);
        ADD_FAILURE() << "accepted";
    } catch (const base::Error &err) {
        EXPECT_EQ(err.message(), u"Não existe MDFe para ser ENCERRADA "_s);
    }
}

TEST_F(EncerrarMDFe, TheWindowListsQueriesAndClosesByItsKeys)
{
    transportui::TfrmEncerrar f(*dados, *nfe);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"MDF-e  não encerrados"_s);
    EXPECT_EQ(f.edtEmpresa->text(), u"BOA VIAGEM"_s);
    EXPECT_EQ(f.grdMDFe->model()->rowCount(), 1);
    tecla(f, Qt::Key_F2);
    EXPECT_EQ(f.grdMDFe->model()->rowCount(), 2);
    EXPECT_TRUE(f.btnPesquisar->isEnabled());
    testsupport::screenshot(&f, u"transport-encerrar-mdfe"_s);
    dialogos->expectInformation(u"MDFe encerrado com sucesso!"_s);
    tecla(f, Qt::Key_F3);
    EXPECT_EQ(f.grdMDFe->model()->rowCount(), 1);
    EXPECT_TRUE(f.btnEncerrar->isEnabled());
    EXPECT_EQ(valor(u"select count(*) from MDFE_MASTER where SITUACAO = 'E'"_s).toInt(), 1);
    testsupport::screenshot(&f, u"transport-encerrar-mdfe-encerrado"_s);
    tecla(f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
}

} // namespace
} // namespace transporttest
