// The recipient manifestation's window.
#include "purchase/ui/ManifestoForm.h"

#include "purchase/Manifesto.h"
#include "purchase/Xml.h"
#include "purchase/ui/XmlForm.h"

#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/NotasFiscais.h"
#include "fiscal/DmNFe.h"

#include "platform/base/Error.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Telas.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace purchaseui {

// Shows the supplier notes of TFrmManifesto in an embedded screen with tabs, a period and text
// filter, a grid and action buttons. Each control runs a method of the logic through
// executaHandler; readState carries the two dates into the logic and mostraEstado carries its
// state back to the controls. The form owns the logic, and the grid works directly on the logic's
// qryLista, which ties their order of destruction. executa is the entry point: it needs the fiscal
// module, embeds the form and then runs FormShow.
ManifestoForm::ManifestoForm(core::TDados &dados, fiscal::TdmNFe &nfe, ui::Telas &telas, QWidget *parent)
    : ui::ListaForm(parent), m_logica(std::make_unique<purchase::TFrmManifesto>(dados, nfe))
{
    setObjectName(QStringLiteral("FrmManifesto"));
    setWindowTitle(purchase::TFrmManifesto::Caption());
    m_logica->FormCreate();
    // The lambda keeps references to dados and telas, so both must outlive this form. It opens the
    // import window with jaLeuXml set to true, because the note is loaded here from the string and
    // not picked by the user.
    m_logica->abreImportacao = [&dados, &telas](const QString &xml) {
        XmlForm::executa(dados, true, [xml](purchase::TFrmXml &importa) {
            // Emptying the list first leaves no earlier note beside the one just downloaded.
            importa.DAZuNFe().NotasFiscais().Clear();
            if (!importa.DAZuNFe().NotasFiscais().LoadFromString(xml))
                throw base::Error(QStringLiteral("Nenhuma NF-e foi lida do XML baixado."));
            importa.cxImportarClick();
        }, telas);
    };
    auto *topo = new QHBoxLayout;
    lblChave = new QLabel(this);
    lblChave->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblTotal = new QLabel(this);
    lblTotal->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 13pt; }"));
    topo->addWidget(new QLabel(QStringLiteral("CHAVE NF-e:"), this));
    topo->addWidget(lblChave, 1);
    topo->addWidget(new QLabel(QStringLiteral("TOTAL DE NF-E  |"), this));
    topo->addWidget(lblTotal);
    abas = criaAbas(purchase::TFrmManifesto::Abas(), QStringLiteral("tabSituacao"), [this](int i) {
        executaHandler([this, i] {
            // The tab is stored before the search so that Localiza runs with the new aba.
            m_logica->aba = i;
            m_logica->Localiza();
        });
    }, QTabBar::RoundedNorth);
    auto *filtro = new QGroupBox(QStringLiteral("F12 Filtro"), this);
    auto *hf = new QHBoxLayout(filtro);
    dtInicio = new QDateEdit(filtro);
    dtFim = new QDateEdit(filtro);
    for (QDateEdit *d : {dtInicio, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto *filtrar = new QPushButton(QStringLiteral("Filtrar Período"), filtro);
    connect(filtrar, &QPushButton::clicked, this, [this] {
        // No dates are passed here; they get into the logic in readState.
        executaHandler([this] { m_logica->Localiza(); });
        m_busca->setFocus();
    });
    hf->addWidget(new QLabel(QStringLiteral("Período de"), filtro));
    hf->addWidget(dtInicio);
    hf->addWidget(new QLabel(QStringLiteral("até"), filtro));
    hf->addWidget(dtFim);
    hf->addWidget(filtrar);
    lblLocalizar = new QLabel(filtro);
    hf->addWidget(lblLocalizar);
    criaBusca(filtro, QStringLiteral("edtLoc"), [this](const QString &t) {
        executaHandler([this, t] {
            // Only the first 44 characters are searched: a pasted text of 50 loses its last 6.
            m_logica->edtLoc = t.left(44);
            m_logica->Localiza();
        });
    }, &m_logica->qryLista);
    hf->addWidget(m_busca, 1);
    // The column order here is repeated in campos in mostraEstado, and the index of a clicked
    // title goes to TitleClick. Keep both lists in step when adding or moving a column.
    DBGrid1 = criaGrade(m_logica->qryLista, QStringLiteral("DBGrid1"),
                        {ui::GridColumn(QStringLiteral("DT_ENTRADA"), QStringLiteral("Data Entrada"), 90),
                         ui::GridColumn(QStringLiteral("DT_EMISSAO"), QStringLiteral("Data Emissão"), 90),
                         ui::GridColumn(QStringLiteral("NUMERO"), QStringLiteral("Número"), 80),
                         ui::GridColumn(QStringLiteral("CHAVE"), QStringLiteral("Chave"), 320),
                         ui::GridColumn(QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 120),
                         ui::GridColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 300),
                         ui::GridColumn(QStringLiteral("NSU"), QStringLiteral("NSU"), 110),
                         ui::GridColumn(QStringLiteral("VALOR"), QStringLiteral("Total"), 90, false, true, QStringLiteral(",0.00"))},
                        [this](int coluna, const QString &) { executaHandler([this, coluna] { m_logica->TitleClick(coluna); }); });
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this] { executaHandler([this] { m_logica->AfterScroll(); }); });
    auto *barra = new QHBoxLayout;
    // Turns a method of the logic into a button action. The inner lambda holds this and f by
    // value, since it runs long after the constructor has returned.
    const auto acao = [this](void (purchase::TFrmManifesto::*f)()) { return [this, f] { executaHandler([this, f] { ((*m_logica).*f)(); }); }; };
    btnChave = criaBotao(barra, QStringLiteral("F2 Consulta Chave"), QStringLiteral("btnChave"), acao(&purchase::TFrmManifesto::btnConsultaChaveClick));
    btnLote = criaBotao(barra, QStringLiteral("F3 Consulta Lote"), QStringLiteral("btnLote"), acao(&purchase::TFrmManifesto::btnConsultaLoteClick));
    btnConfirmar = criaBotao(barra, QStringLiteral("F4 Confirmar"), QStringLiteral("btnConfirmar"), acao(&purchase::TFrmManifesto::btnConfirmarClick));
    btnDesconhecer = criaBotao(barra, QStringLiteral("F5 Desconhecer"), QStringLiteral("btnDesconhecer"), acao(&purchase::TFrmManifesto::btnDesconhecerClick));
    btnLerXml = criaBotao(barra, QStringLiteral("F6 Ler XML"), QStringLiteral("btnLerXml"), acao(&purchase::TFrmManifesto::btnLerXmlClick));
    barra->addStretch();
    btnFechar = criaBotao(barra, QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(topo);
    raiz->addWidget(abas);
    raiz->addWidget(filtro);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(barra);
    resize(1200, 640);
}

// Widgets left to the base class would be deleted after the members, so after m_logica and its
// qryLista. Deleting the grid in the body puts it ahead of both, and Qt then takes it off the
// parent's list of children, so it is not deleted twice.
ManifestoForm::~ManifestoForm()
{
    // The grid goes before the list it shows.
    delete DBGrid1;
}

// Throws before any window is made if fiscal::dmNFe is null. The result can be null when embute
// gives no form, so callers must check it; FormShow runs only on a form that exists.
ManifestoForm *ManifestoForm::executa(core::TDados &dados, ui::Telas &telas)
{
    if (!fiscal::dmNFe)
        throw base::Error(QStringLiteral("O módulo fiscal não foi iniciado."));
    ManifestoForm *tela = telas.embute<ManifestoForm>([&](QWidget *host) { return new ManifestoForm(dados, *fiscal::dmNFe, telas, host); });
    if (tela)
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
    return tela;
}

bool ManifestoForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is ignored, but a key with Ctrl, Shift or Alt goes to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QPushButton *botao = nullptr;
        switch (event->key()) {
        case Qt::Key_F2: botao = btnChave; break;
        case Qt::Key_F3: botao = btnLote; break;
        case Qt::Key_F4: botao = btnConfirmar; break;
        case Qt::Key_F5: botao = btnDesconhecer; break;
        case Qt::Key_F6: botao = btnLerXml; break;
        case Qt::Key_F12:
            dtInicio->setFocus();
            return true;
        default: break;
        }
        if (botao) {
            // Going through the button gives the key the same conditions as the mouse. The key
            // counts as handled even when nothing runs: F4 with btnConfirmar disabled does nothing
            // and does not reach the base class.
            if (botao->isVisible() && botao->isEnabled())
                botao->click();
            return true;
        }
    }
    return ui::ListaForm::formKeyDown(event);
}

void ManifestoForm::readState()
{
    // Until mostraEstado has run once, the date edits hold Qt's default of 1 January 2000, and
    // copying that would overwrite the period set by the logic.
    if (!m_mostrado)
        return;
    m_logica->dtInicio = dtInicio->date();
    m_logica->dtFim = dtFim->date();
}

void ManifestoForm::mostraEstado()
{
    // From here on the date edits mirror the logic, so readState may copy them back.
    m_mostrado = true;
    dtInicio->setDate(m_logica->dtInicio);
    dtFim->setDate(m_logica->dtFim);
    mostraBusca(m_logica->edtLoc);
    lblLocalizar->setText(m_logica->lblLocalizar);
    lblTotal->setText(m_logica->lblTotal);
    lblChave->setText(m_logica->lblChave);
    abas->setCurrentIndex(m_logica->aba);
    // These five are shown or hidden together; btnFechar stays out of the list so the screen can
    // be closed in either state.
    for (QPushButton *b : {btnChave, btnLote, btnConfirmar, btnDesconhecer, btnLerXml})
        b->setVisible(m_logica->botoesVisiveis);
    btnChave->setEnabled(m_logica->btnChaveHabilitado);
    btnConfirmar->setEnabled(m_logica->btnConfirmarHabilitado);
    btnDesconhecer->setEnabled(m_logica->btnDesconhecerHabilitado);
    btnLerXml->setEnabled(m_logica->btnLerXmlHabilitado);
    static const char *const campos[] = {"DT_ENTRADA", "DT_EMISSAO", "NUMERO", "CHAVE", "CNPJ", "NOME", "NSU", "VALOR"};
    // idx counts the grid's columns from 0, so 3 marks CHAVE. A value outside 0 to 7 leaves the
    // marking as it is and never reaches the array.
    if (m_logica->idx >= 0 && m_logica->idx < 8)
        marcaColunaDeBusca(DBGrid1, QString::fromLatin1(campos[m_logica->idx]));
}

} // namespace purchaseui
