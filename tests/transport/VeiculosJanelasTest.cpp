// The transport registries' windows offscreen: the menu items open their screens modally under
// their own keys, the record pages with their look-up buttons and the trailers' grid, F2 in the
// look-up fields, the digits-only code search, and a screenshot of each list and record page.
#include "CTeFixture.h"

#include "core/Dados.h"
#include "transport/Destinatario.h"
#include "transport/Remetente.h"
#include "transport/Tomador.h"
#include "transport/Veiculos.h"
#include "transport/ui/ComandosTransport.h"
#include "transport/ui/DestinatarioForm.h"
#include "transport/ui/RemetenteForm.h"
#include "transport/ui/TomadorForm.h"
#include "transport/ui/VeiculosForm.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Modal.h"
#include "support/Screenshot.h"
#include "support/SimuladorConsultas.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QStackedWidget>

namespace transporttest {
namespace {

using namespace Qt::StringLiterals;

class VeiculosJanelasTest : public CTeTest {
protected:
    // The base set-up comes first because the statements after it need its database. Each registry
    // gets exactly one row, which the row counts in the tests rely on.
    void SetUp() override
    {
        CTeTest::SetUp();
        for (const char *menu : {"MnRemetente", "MnDestinatario", "MnTomador"})
            direitoTela(QString::fromLatin1(menu));
        executa(u"insert into VEICULOS_CAVALO (PLACA, DESCRICAO, RENAVAM, RNTC, UF, MUNICIPIO, TIPO, CARROCERIA, ATIVO) "
                "values ('BRA2E19', 'VOLVO FH 540', '00998877665', '12345678', 'SC', 'FLORIANOPOLIS', 3, 1, 'S')"_s);
        // PLACA_CAVALO repeats the plate inserted above; that link is what puts one row in the
        // trailers' grid.
        executa(u"insert into VEICULOS_REBOQUE (CODIGO, PLACA_CAVALO, PLACA, UF, RNTC) values (1, 'BRA2E19', 'RIO4F56', 'SC', '12345678')"_s);
        executa(u"insert into CTE_REMETENTE (CODIGO, NOME, PESSOA, CNPJ, CIDADE, UF, FK_EMPRESA) values "
                "(1, 'COMERCIAL SOUZA LTDA', 'JURÍDICA', '11.444.777/0001-61', 'FLORIANOPOLIS', 'SC', 1)"_s);
        executa(u"insert into CTE_DESTINATARIO (CODIGO, NOME, PESSOA, CNPJ, CIDADE, UF, FK_EMPRESA) values "
                "(1, 'MERCADO CENTRAL', 'JURÍDICA', '11.444.777/0001-61', 'JOINVILLE', 'SC', 1)"_s);
        // This row belongs to company 2 while the sender and the recipient belong to company 1,
        // and all three lists are still expected to show their row.
        executa(u"insert into TOMADOR (CODIGO, RAZAO, FANTASIA, TIPO, CNPJ, MUNICIPIO, UF, FKEMPRESA) values "
                "(1, 'INDUSTRIA NORTE SA', 'NORTE', 'JURÍDICA', '11.444.777/0001-61', 'BLUMENAU', 'SC', 2)"_s);
    }
};

TEST_F(VeiculosJanelasTest, MenuItems_OpenTheirScreensModallyUnderTheirKeys)
{
    ui::TabelaComandos tabela;
    transportui::registraComandos(tabela, *dados);
    const std::pair<const char *, const char *> itens[] = {{"MnVeiculos", "Cadastro de Veículos"},
                                                           {"MnTomador", "Tomador de Serviço"},
                                                           {"MnDestinatario", "Destinatario"},
                                                           {"MnRemetente", "Remetente"}};
    // Four items here plus the three embedded lists make 7. A newly registered command has to be
    // counted here as well.
    EXPECT_EQ(tabela.tamanho(), std::size(itens) + 3) << "and the embedded MDF-e, road CT-e and CT-e OS lists";
    for (const auto &[item, titulo] : itens) {
        SCOPED_TRACE(item);
        const ui::Comando *c = tabela.busca(QString::fromLatin1(item));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->abertura, ui::Abertura::Modal);
        EXPECT_EQ(c->chave, QString::fromLatin1(item));
        QString vista;
        // Must be set up before abre, which does not return while the modal window is open. The
        // callback notes the title and closes the window, and that lets the test go on.
        testsupport::quandoModal<QWidget>([&vista](QWidget *w) {
            vista = w->windowTitle();
            w->close();
        });
        c->abre(ui::telas());
        // Only the end of the title is compared, so text in front of the screen's name is allowed.
        EXPECT_TRUE(vista.endsWith(QString::fromUtf8(titulo))) << vista.toStdString();
        // Opening a command also leaves its key in the shared aMenu, which the parties test below
        // sets by hand because it builds its forms directly.
        EXPECT_EQ(dados->aMenu, QString::fromLatin1(item));
    }
}

TEST_F(VeiculosJanelasTest, Vehicles_ListAndRecordWithItsTrailers)
{
    // The form keeps working on this object, so it is declared first and destroyed last.
    // FormCreate runs before the form is built on it.
    transport::TfrmVeiculos logica(*dados);
    logica.FormCreate();
    transportui::VeiculosForm f(logica);
    f.resize(900, 600);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 1);
    testsupport::screenshot(&f, u"transport-Veiculos-lista"_s);
    // F3 in the search field opens the current vehicle on the record page, and its one trailer
    // must come with it.
    QTest::keyClick(f.edtLoc, Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_EQ(f.PageControl1->currentIndex(), int(registry::Cadastro::Editor));
    EXPECT_EQ(f.gridReboques->model()->rowCount(), 1);
    testsupport::screenshot(&f, u"transport-Veiculos-cadastro"_s);
    // The answer is queued before the key press because Escape on the record page asks at once.
    // With a yes the screen returns to the list.
    dialogos->expectQuestion(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(f.PageControl1->currentIndex(), int(registry::Cadastro::Lista));
}

TEST_F(VeiculosJanelasTest, Parties_ListsRecordPagesLookupButtonsAndScreenshots)
{
    // Declared ahead of the screens and kept for the whole test, since each screen's look-ups go
    // to its address.
    testsupport::SimuladorConsultas simulador;
    simulador.endereco(u"88010400"_s, {u"Rua"_s, u"das Acácias"_s, {}, u"Centro"_s, u"Florianópolis"_s, u"SC"_s, u"4205407"_s});
    const net::ConfiguracaoConsultas consultas{simulador.url(), simulador.url(), simulador.url(),
                                               u"CHAVE-DE-ACESSO-31-CARACTERES!!"_s};
    transport::TfrmRemetente remetente(*dados);
    transport::TfrmDestinatario destinatario(*dados);
    transport::TfrmTomador tomador(*dados);
    struct Caso {
        transport::CadastroParte *logica;
        const char *nome;
        int linhas;
        bool imprime;
    };
    // The flag is whether the print button shows, which is expected for Tomador alone.
    const Caso casos[] = {{&remetente, "Remetente", 1, false}, {&destinatario, "Destinatario", 1, false},
                          {&tomador, "Tomador", 1, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.logica->rotinas.configuracao = consultas;
        // Gives "MnTomador" for "Tomador", the same names SetUp passes to direitoTela. It is set
        // before FormCreate so that the screen starts under its own menu key.
        dados->aMenu = u"Mn"_s + QString::fromLatin1(c.nome);
        c.logica->FormCreate();
        std::unique_ptr<transportui::ParteForm> f;
        // The address of the logic object picks the form, because each form's constructor takes
        // its own concrete type and not the common base.
        if (c.logica == &remetente)
            f = std::make_unique<transportui::RemetenteForm>(remetente);
        else if (c.logica == &destinatario)
            f = std::make_unique<transportui::DestinatarioForm>(destinatario);
        else
            f = std::make_unique<transportui::TomadorForm>(tomador);
        f->resize(800, 560);
        f->show();
        QApplication::processEvents();
        EXPECT_EQ(f->DBGrid1->model()->rowCount(), c.linhas);
        EXPECT_EQ(f->btnImp->isVisible(), c.imprime);
        // The code column orders the list: letters are not typed.
        QTest::keyClicks(f->edtLoc, u"A"_s);
        // Remetente and Destinatario start ordered by code, so the letter is dropped and the field
        // stays empty. Tomador keeps the "A".
        EXPECT_EQ(f->edtLoc->text(), c.logica == &tomador ? u"A"_s : QString());
        f->edtLoc->clear();
        testsupport::screenshot(f.get(), u"transport-%1-lista"_s.arg(QString::fromLatin1(c.nome)));
        // In the search field F2 opens the record page; in the postal-code field further down the
        // same key starts a look-up.
        QTest::keyClick(f->edtLoc, Qt::Key_F2);
        QApplication::processEvents();
        // An ASSERT, since the fields and buttons used below belong to the record page.
        ASSERT_EQ(f->PageControl1->currentIndex(), int(registry::Cadastro::Editor));
        EXPECT_TRUE(f->btnCEP->isVisible());
        EXPECT_TRUE(f->btnCNPJ->isVisible());
        // F2 in the postal-code field asks the local service.
        auto *cep = qobject_cast<ui::Edit *>(f->campo(u"F2 | CEP"_s));
        // The cast gives null if the labelled field is missing or is another kind of widget, and
        // the next lines would then use a null pointer.
        ASSERT_NE(cep, nullptr);
        cep->setFocus();
        cep->setText(u"88010400"_s);
        QTest::keyClick(cep, Qt::Key_F2);
        QApplication::processEvents();
        // 4205407 is the city code given to the simulator above, so it can only have come through
        // the look-up. Tomador keeps it in CODMUN, the other two in ID_CIDADE.
        EXPECT_EQ(c.logica->lista().fieldByName(c.logica == &tomador ? u"CODMUN"_s : u"ID_CIDADE"_s).asInteger(), 4205407);
        testsupport::screenshot(f.get(), u"transport-%1-cadastro"_s.arg(QString::fromLatin1(c.nome)));
        // The record is still being edited, so Escape asks before it drops the changes, and the
        // yes must be waiting.
        dialogos->expectQuestion(true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(f->PageControl1->currentIndex(), int(registry::Cadastro::Lista));
    }
}

} // namespace
} // namespace transporttest
