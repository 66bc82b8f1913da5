// Every screen of the back office's menu on a 1024 x 768 shop screen: each opens inside the
// screen's free area, and every button outside a scrolling body is in sight (a window taller than
// the screen scrolls its body and keeps its button bar). Screenshots of each under
// SCREENSHOTS_DIR.
#include "support/principal/PrincipalFixture.h"

#include "apps/Ridadaroda/MenuItens.h"
#include "apps/Ridadaroda/ui/PrincipalForm.h"
#include "core/Dados.h"
#include "core/ui/AcessoForm.h"
#include "fiscal/CadNFe.h"
#include "fiscal/ui/CadNFeForm.h"
#include "registry/CadPessoa.h"
#include "registry/CadProduto.h"
#include "registry/Empresa.h"
#include "registry/ui/CadPessoaForm.h"
#include "registry/ui/CadProdutoForm.h"
#include "registry/ui/EmpresaForm.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Edits.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/SWHDBLookupComboBox.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Modal.h"
#include "support/Produto.h"
#include "support/Screenshot.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

using namespace backoffice;
using namespace backofficeui;

namespace principaltest {
namespace {

// Answers every question no and every choice empty: the screens open with whatever they ask
// (a missing setting, a report without printer) and the walk goes on.
class DialogosQuietos : public ui::Dialogs {
public:
    void information(const QString &, const QString &) override {}
    void warning(const QString &, const QString &) override {}
    void error(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
    bool confirmaSimNao(const QString &, const QString &) override { return false; }
    bool confirmacao(const QString &, const QString &) override { return false; }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString choosePrinter(const QString &) override { return {}; }
};

// What is wrong with `tela` on the screen: its window out of the free area, or a button (not in
// a scrolling body) cut off by the window's edge. Empty when it fits.
QStringList foraDaTela(QWidget *tela, const QRect &area)
{
    QStringList erros;
    QWidget *janela = tela->window();
    if (tela->isWindow() && !area.contains(janela->frameGeometry()))
        erros << QStringLiteral("janela em (%1,%2) %3x%4")
                     .arg(janela->frameGeometry().x())
                     .arg(janela->frameGeometry().y())
                     .arg(janela->frameGeometry().width())
                     .arg(janela->frameGeometry().height());
    const QRect visivel = tela->rect();
    for (QAbstractButton *b : tela->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(tela) || b->text().isEmpty())
            continue;
        bool rola = false;
        for (QWidget *p = b->parentWidget(); p && p != tela; p = p->parentWidget())
            rola = rola || qobject_cast<QAbstractScrollArea *>(p);
        if (rola)
            continue; // in reach by scrolling
        const QRect r(b->mapTo(tela, QPoint(0, 0)), b->size());
        if (!visivel.contains(r))
            erros << QStringLiteral("botão \"%1\" fora da janela").arg(b->text());
    }
    return erros;
}

class TelasNaTela : public PrincipalTest {
protected:
    void SetUp() override
    {
        PrincipalTest::SetUp();
        empresa(1, "EMPRESA DEMONSTRAÇÃO LTDA", "EMPRESA DEMONSTRAÇÃO", {{"USA_PDV", "S"}});
        usuario(1, "ADMIN", "123");
    }
    void TearDown() override
    {
        form.reset();
        PrincipalTest::TearDown();
    }
    PrincipalForm &abre()
    {
        form = std::make_unique<PrincipalForm>(principal());
        testsupport::quandoModal<coreui::AcessoForm>([](coreui::AcessoForm *login) {
            login->CbUsuario->setFieldValue(1);
            login->edtsenha->setText(QStringLiteral("123"));
            login->cxButtonConfirma->click();
        });
        form->showMaximized();
        [this] { ASSERT_TRUE(QTest::qWaitFor([this] { return principal().assinado; }, 10000)); }();
        return *form;
    }
    std::unique_ptr<PrincipalForm> form;
};

TEST_F(TelasNaTela, EveryMenuScreenOpensInsideA1024x768ScreenWithItsButtonsInSight)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area.size(), QSize(1024, 768)) << "the test's platform gives it a 1024 x 768 screen";
    PrincipalForm &f = abre();
    DialogosQuietos quietos;
    ui::Dialogs *antes = ui::setDialogs(&quietos);

    QStringList falhas;
    int abertas = 0;
    for (const LinhaMenu &linha : linhasMenuPrincipal()) {
        const QString nome = QString::fromUtf8(linha.nome ? linha.nome : "");
        const ui::Comando *c = nome.isEmpty() ? nullptr : f.comandos().busca(nome);
        if (!c || c->abertura == ui::Abertura::Comando)
            continue;
        // The first window the command shows modally is its screen: looked at, then closed.
        QPointer<QWidget> vista;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || m == vista)
                return;
            if (!vista) {
                vista = m;
                QApplication::processEvents();
                const QStringList erros = foraDaTela(m, area);
                for (const QString &e : erros)
                    falhas << nome + QStringLiteral(" (") + m->windowTitle() + QStringLiteral("): ") + e;
                testsupport::screenshot(m, QStringLiteral("telas-1024-") + nome);
                ++abertas;
            }
            m->hide(); // ends its modal loop without the questions of its close
        });
        vigia.start(10);
        f.executaComando(nome);
        vigia.stop();
        if (c->abertura == ui::Abertura::Embutida) {
            QApplication::processEvents();
            for (auto *tela : f.pnl_formularios->findChildren<ui::Form *>(Qt::FindDirectChildrenOnly)) {
                if (!tela->isVisible())
                    continue;
                for (const QString &e : foraDaTela(tela, tela->rect()))
                    falhas << nome + QStringLiteral(" (embutida): ") + e;
                const QRect naJanela(tela->mapTo(&f, QPoint(0, 0)), tela->size());
                if (!f.rect().contains(naJanela))
                    falhas << nome + QStringLiteral(" (embutida): fora da janela principal");
                testsupport::screenshot(&f, QStringLiteral("telas-1024-") + nome);
                ++abertas;
                tela->hide();
                tela->deleteLater();
            }
        }
        // A screen that opened windows of its own (a picker, a message window) leaves none.
        while (QWidget *m = QApplication::activeModalWidget())
            m->hide();
    }
    // The editors the lists open (the menu opens their lists): the product screen first, the
    // tallest of them.
    testsupport::makeProduto(dados->Conexao, {.codigo = 30, .qtd = 1, .venda = QStringLiteral("2")});
    const auto editor = [&](ui::Form &tela, const QString &nome) {
        tela.show();
        QApplication::processEvents();
        for (const QString &e : foraDaTela(&tela, area))
            falhas << nome + QStringLiteral(": ") + e;
        testsupport::screenshot(&tela, QStringLiteral("telas-1024-") + nome);
        ++abertas;
        tela.hide();
    };
    {
        registry::TFrmCadProduto logica(*dados);
        logica.abre(30);
        registryui::CadProdutoForm tela(logica);
        editor(tela, QStringLiteral("CadProduto"));
    }
    {
        dados->qryPessoas.open();
        dados->qryPessoas.append();
        registry::TfrmCadPessoa logica(*dados);
        registryui::CadPessoaForm tela(logica);
        editor(tela, QStringLiteral("CadPessoa"));
        dados->qryPessoas.cancel();
    }
    {
        registry::TfrmEmpresa logica(*dados);
        logica.FormCreate();
        logica.edita(1);
        logica.FormShow();
        registryui::EmpresaForm tela(logica);
        editor(tela, QStringLiteral("Empresa"));
    }
    {
        fiscal::TfrmCadNFe logica(*dados);
        logica.NovaNota();
        fiscalui::CadNFeForm tela(*dados, logica);
        editor(tela, QStringLiteral("CadNFe"));
    }
    ui::setDialogs(antes);
    EXPECT_GE(abertas, 36) << "the menu's screens and the editors were opened";
    EXPECT_EQ(falhas.join(u'\n').toStdString(), std::string());
}

} // namespace
} // namespace principaltest
