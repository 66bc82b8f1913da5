// The software-house settings: the required fields in the screen's order with their messages and
// focus, the CNPJ by length and check digits, the row stored or discarded; the window offscreen
// with its digits-only CNPJ edit, F5 and Esc, and the menu command.
#include "support/config/ConfigFixture.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/RespTecnico.h"
#include "core/ui/ComandosCore.h"
#include "core/ui/RespTecnicoForm.h"

#include "platform/ui/Edits.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <utility>

using core::campo;

namespace configtest {

namespace {

// A complete and valid software house (11.222.333/0001-81 has valid check digits).
const std::pair<const char *, const char *> kCompleta[] = {
    {"TITULO_SISTEMA", "GESTAO LOJA"}, {"SUB_TITULO_SISTEMA", "RETAGUARDA"}, {"LINK_TREINAMENTO", "https://treino.example/"},
    {"EMPRESA", "SOFTWARE DO NORTE LTDA"}, {"CNPJ", "11222333000181"}, {"SITE", "https://soft.example/"},
    {"EMAIL_SUPORTE", "suporte@soft.example"}, {"FONE1", "9133334444"}, {"FONE2", ""}, {"CONTATO", "MARIA"},
};

} // namespace

// Adds the software-house logic to the settings fixture, without a window. A test calls
// abreSoftHouse() first, since preenche() works on the object it creates, and reads the result
// from the database through gravado().
class SoftHouse : public ConfigTest {
protected:
    core::TfrmRespTecnico &abreSoftHouse()
    {
        // A second call replaces the object, which is how the tests reopen the screen. FormShow()
        // is called by hand because there is no window here to trigger it.
        soft = std::make_unique<core::TfrmRespTecnico>(*dados);
        soft->FormShow();
        return *soft;
    }
    void preenche(std::initializer_list<std::pair<const char *, const char *>> trocas = {})
    {
        // The complete row is written first and `trocas` on top of it, so every call starts from
        // valid data and undoes the changes of the call before.
        for (const auto &[coluna, valor] : kCompleta)
            campo(soft->config(), coluna).setAsString(QString::fromUtf8(valor));
        for (const auto &[coluna, valor] : trocas)
            campo(soft->config(), coluna).setAsString(QString::fromUtf8(valor));
    }
    // The column name is joined into the SQL text, so only plain column names may be passed. A
    // null comes back as an empty string.
    QString gravado(const QString &coluna) { return valor(QStringLiteral("select ") + coluna + QStringLiteral(" from CONFIG")).toString(); }
    void TearDown() override
    {
        // `soft` was built on the fixture's `dados`, so it is released before the base class takes
        // the fixture down.
        soft.reset();
        ConfigTest::TearDown();
    }
    std::unique_ptr<core::TfrmRespTecnico> soft;
};

TEST_F(SoftHouse, Save_RequiredFieldsInOrder_EachWithItsMessageAndFocus)
{
    struct Caso {
        const char *nome;
        std::initializer_list<std::pair<const char *, const char *>> trocas;
        const char *mensagem;
        const char *foco;
    };
    // Several cases break more than one field to prove the order: with title, subtitle and contact
    // all blank, only the title is reported. The 13-digit CNPJ is reported even with a blank
    // title, so its format is checked before the required fields, while an empty CNPJ passes that
    // check and is asked for in its turn. 11222333000182 differs from the valid number only in the
    // last check digit.
    const Caso casos[] = {
        {"titulo em branco (e todos os seguintes)", {{"TITULO_SISTEMA", "  "}, {"SUB_TITULO_SISTEMA", ""}, {"CONTATO", ""}},
         "Informe o Título do Sistema!", "TITULO_SISTEMA"},
        {"subtitulo", {{"SUB_TITULO_SISTEMA", ""}, {"EMPRESA", ""}}, "Informe o Sub Título do Sistema!", "SUB_TITULO_SISTEMA"},
        {"razao social", {{"EMPRESA", " "}, {"EMAIL_SUPORTE", ""}}, "Informe o nome da SoftHouse!", "EMPRESA"},
        {"cnpj vazio passa a conferencia e e pedido", {{"CNPJ", ""}, {"FONE1", ""}}, "Informe o CNPJ da SoftHouse!", "CNPJ"},
        {"email", {{"EMAIL_SUPORTE", ""}, {"CONTATO", ""}}, "Informe o Email da SoftHouse!", "EMAIL_SUPORTE"},
        {"fone1", {{"FONE1", ""}}, "Informe o Fone da SoftHouse!", "FONE1"},
        {"contato", {{"CONTATO", ""}}, "Informe o Contato da SoftHouse!", "CONTATO"},
        {"cnpj de 13 digitos antes dos obrigatorios", {{"CNPJ", "1122233300018"}, {"TITULO_SISTEMA", ""}},
         "Tamanho do CPF/CNPJ Inválido!", "CNPJ"},
        {"cnpj de digitos verificadores errados", {{"CNPJ", "11222333000182"}}, "CNPJ inválido: 11222333000182", "CNPJ"},
    };
    abreSoftHouse();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        preenche(c.trocas);
        dialogos->expectError(QString::fromUtf8(c.mensagem));
        // btnGravarClick() returns the column that should get the focus, or an empty text when the
        // row was saved.
        EXPECT_EQ(soft->btnGravarClick(), QString::fromLatin1(c.foco));
        EXPECT_EQ(dialogos->pending(), 0);
        // The row stays in edit and nothing reached the database.
        EXPECT_TRUE(core::editando(soft->config()));
        EXPECT_EQ(gravado(QStringLiteral("EMPRESA")), QString());
    }
}

TEST_F(SoftHouse, Save_StoresTheRowWithOptionalFieldsEmpty)
{
    abreSoftHouse();
    // FONE2 is already empty in the complete row, so this save runs with three optional fields
    // blank.
    preenche({{"SITE", ""}, {"LINK_TREINAMENTO", ""}});
    campo(soft->config(), "BLOQUEAR_PERSONALIZACAO").setAsString(QStringLiteral("S"));
    EXPECT_EQ(soft->btnGravarClick(), QString());
    EXPECT_FALSE(core::editando(soft->config()));
    EXPECT_EQ(gravado(QStringLiteral("EMPRESA")), QStringLiteral("SOFTWARE DO NORTE LTDA"));
    EXPECT_EQ(gravado(QStringLiteral("CNPJ")), QStringLiteral("11222333000181"));
    EXPECT_EQ(gravado(QStringLiteral("CONTATO")), QStringLiteral("MARIA"));
    EXPECT_EQ(gravado(QStringLiteral("BLOQUEAR_PERSONALIZACAO")), QStringLiteral("S"));
    EXPECT_EQ(gravado(QStringLiteral("SITE")), QString());
}

TEST_F(SoftHouse, CancelAndConfirmedEsc_DiscardEveryChange_RefusedEscKeepsThem)
{
    abreSoftHouse();
    preenche();
    // A stored row is needed first, so that cancelling has known values to go back to. Saving ends
    // the edit, hence the reopening before each change.
    ASSERT_EQ(soft->btnGravarClick(), QString());
    abreSoftHouse();
    campo(soft->config(), "EMPRESA").setAsString(QStringLiteral("OUTRA SOFT"));
    soft->btnCancelarClick();
    // Read from the dataset and not from the database: cancelling must also restore what the
    // screen shows.
    EXPECT_EQ(campo(soft->config(), "EMPRESA").asString(), QStringLiteral("SOFTWARE DO NORTE LTDA"));

    abreSoftHouse();
    campo(soft->config(), "CONTATO").setAsString(QStringLiteral("JOAO"));
    dialogos->expectQuestion(false, QStringLiteral("Tem Certeza de que deseja sair?"));
    EXPECT_FALSE(soft->sair());
    EXPECT_EQ(campo(soft->config(), "CONTATO").asString(), QStringLiteral("JOAO"));
    dialogos->expectQuestion(true, QStringLiteral("Tem Certeza de que deseja sair?"));
    EXPECT_TRUE(soft->sair());
    EXPECT_EQ(campo(soft->config(), "CONTATO").asString(), QStringLiteral("MARIA"));
    EXPECT_EQ(gravado(QStringLiteral("CONTATO")), QStringLiteral("MARIA"));
}

TEST_F(SoftHouse, Window_CnpjTakesDigitsOnly_F5Saves_Screenshot)
{
    abreSoftHouse();
    preenche({{"CNPJ", ""}});
    coreui::RespTecnicoForm f(*soft);
    f.show();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Configuração da SoftHouse"));
    ui::Edit *cnpj = f.edit(QStringLiteral("CNPJ"));
    ASSERT_NE(cnpj, nullptr);
    cnpj->setFocus();
    // Dots, slash, hyphen and the final "x" are dropped, and the 14 digits remain.
    QTest::keyClicks(cnpj, QStringLiteral("11.222.333/0001-81x"));
    EXPECT_EQ(cnpj->text(), QStringLiteral("11222333000181"));
    // Backspace must not change the text either.
    QTest::keyClick(cnpj, Qt::Key_Backspace);
    EXPECT_EQ(cnpj->text(), QStringLiteral("11222333000181"));
    testsupport::screenshot(&f, QStringLiteral("core-softhouse"));
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The CNPJ was blank before the typing, so the stored number shows that F5 saves what was
    // typed into the edit.
    EXPECT_EQ(gravado(QStringLiteral("CNPJ")), QStringLiteral("11222333000181"));
}

TEST_F(SoftHouse, Window_FailedSaveFocusesTheField_CancelButtonDiscards)
{
    abreSoftHouse();
    preenche({{"FONE1", ""}});
    coreui::RespTecnicoForm f(*soft);
    f.show();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // focusWidget() returns a widget only while a window of the application has the focus, so the
    // form is activated before the focus is checked.
    f.activateWindow();
    dialogos->expectError(QStringLiteral("Informe o Fone da SoftHouse!"));
    f.btnGravar->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.edit(QStringLiteral("FONE1")));
    // No question is queued for this click: the cancel button closes the form and discards the
    // input without asking.
    f.btnCancelar->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(gravado(QStringLiteral("EMPRESA")), QString());
}

TEST_F(SoftHouse, MenuCommand_OpensModally_EscAsks)
{
    ui::TabelaComandos tabela;
    coreui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca(QStringLiteral("MnSoftHouse"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->abertura, ui::Abertura::Modal);
    bool aberta = false;
    // The handler is set up before the command runs, because a modal window holds abre() until it
    // closes. The question is queued before Esc, since that key brings it up.
    testsupport::quandoModal<coreui::RespTecnicoForm>([&](coreui::RespTecnicoForm *f) {
        aberta = true;
        dialogos->expectQuestion(true, QStringLiteral("Tem Certeza de que deseja sair?"));
        testsupport::tecla(*f, Qt::Key_Escape);
    });
    c->abre(ui::telas());
    // The flag proves that the form really opened; otherwise the handler and its checks could have
    // been skipped unnoticed.
    EXPECT_TRUE(aberta);
    // Leaving through Esc must also end the edit on the shared parameter query, which outlives the
    // form.
    EXPECT_FALSE(core::editando(dados->qryParametro));
}

} // namespace configtest
