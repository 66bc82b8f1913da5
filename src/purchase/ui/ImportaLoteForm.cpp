// The XML importers' window.
#include "purchase/ui/ImportaLoteForm.h"

#include "purchase/ImportaCompra.h"
#include "purchase/ImportaXML.h"
#include "purchase/ImportaXMLNFe.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace purchaseui {

// Runs a batch import window over one TImportaLote. The buttons and the Delete key call its
// methods, and applyState copies its path, file list, errors and busy flag into the controls,
// while readState hands back just the current row. During a run the logic calls aposArquivo, which
// refreshes the window between files. The static openers at the end pick the logic class and the
// button names and share the rest of this code.
ImportaLoteForm::ImportaLoteForm(purchase::TImportaLote &logica, const Botoes &botoes, QWidget *parent)
    : ui::Form(parent), m_logica(logica)
{
    setWindowTitle(logica.caption());
    auto *v = new QVBoxLayout(this);
    auto *caminho = new QHBoxLayout;
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    // Filled from the file dialog; typing takes digits only, as the screen always did.
    edtNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtNumero));
    caminho->addWidget(new QLabel(QStringLiteral("Caminho"), this));
    caminho->addWidget(edtNumero, 1);
    v->addLayout(caminho);

    abas = new QTabWidget(this);
    memLista = new QListWidget(abas);
    memLista->setObjectName(QStringLiteral("memLista"));
    memLista->installEventFilter(this);
    ListBoxErro = new QListWidget(abas);
    ListBoxErro->setObjectName(QStringLiteral("ListBoxErro"));
    abas->addTab(memLista, QStringLiteral("Notas"));
    abas->addTab(ListBoxErro, QStringLiteral("Erros"));
    v->addWidget(abas, 1);

    auto *barra = new QHBoxLayout;
    // The click connection keeps its own copy of acao, since the parameter is gone by the time a
    // click arrives.
    const auto botao = [&](const QString &texto, const char *nome, std::function<void()> acao) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, [this, acao] { executaHandler(acao); });
        barra->addWidget(b);
        return b;
    };
    btnTodos = botao(QStringLiteral("Importar Todos"), botoes.todos, [this] { m_logica.ImportarTodos(); });
    btnIndividual = botao(QStringLiteral("Importar Individual"), botoes.individual, [this] { m_logica.ImportarIndividual(); });
    btnProcessar = botao(QStringLiteral("Processar"), botoes.processar, [this] { m_logica.Processar(); });
    barra->addStretch();
    auto *sair = new QPushButton(QStringLiteral("Esc | Sair"), this);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    barra->addWidget(sair);
    v->addLayout(barra);
    resize(720, 480);

    // The list follows each file of a run and the window repaints between files.
    m_logica.aposArquivo = [this] {
        applyState();
        // Repaints get through here, but clicks and keys wait, so no button can start a second
        // action in the middle of a run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    bindKey(Qt::Key_F3, [this] {
        if (auto *b = findChild<QPushButton *>(QStringLiteral("btnImportar")))
            b->click();
    });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    // Must come after the widgets are created, because it writes to them.
    applyState();
}

// The row is -1 when the list has no current item. The text of edtNumero is not read back.
void ImportaLoteForm::readState() { m_logica.Selecionado = memLista->currentRow(); }

void ImportaLoteForm::applyState()
{
    edtNumero->setText(m_logica.Caminho);
    QStringList mostrados;
    for (int i = 0; i < memLista->count(); ++i)
        mostrados << memLista->item(i)->text();
    // The list is refilled only when it differs from the logic's, because clear() would also drop
    // the scroll position at each refresh.
    if (mostrados != m_logica.Arquivos) {
        memLista->clear();
        memLista->addItems(m_logica.Arquivos);
    }
    memLista->setCurrentRow(m_logica.Selecionado);
    ListBoxErro->clear();
    ListBoxErro->addItems(m_logica.Erros);
    btnProcessar->setEnabled(!m_logica.processando);
}

bool ImportaLoteForm::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, which is valid only for key events.
    if (watched == memLista && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        executaHandler([this] { m_logica.RemoveSelecionado(); });
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

namespace {

template <class Tela>
void executa(core::TDados &dados, const ImportaLoteForm::Botoes &botoes, QWidget *pai)
{
    // The window keeps a reference to logica, so logica is declared first and destroyed last.
    Tela logica(dados);
    ImportaLoteForm janela(logica, botoes, pai);
    janela.showModal();
}

} // namespace

void ImportaLoteForm::executaCompra(core::TDados &dados, QWidget *pai) { executa<purchase::TfrmImportaCompra>(dados, botoesCompra(), pai); }
void ImportaLoteForm::executaNFCe(core::TDados &dados, QWidget *pai) { executa<purchase::TfrmImportaXML>(dados, botoesNFCe(), pai); }
void ImportaLoteForm::executaNFe(core::TDados &dados, QWidget *pai) { executa<purchase::TfrmImportaXMLNFe>(dados, botoesNFe(), pai); }

} // namespace purchaseui
