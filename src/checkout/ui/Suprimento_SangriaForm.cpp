// The supply and withdrawal window.
#include "checkout/ui/Suprimento_SangriaForm.h"

#include "checkout/Suprimento_Sangria.h"

#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Visual.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace checkoutui {

// Lets the user enter a description, an amount, an account type and sometimes a destination, and
// hands them to the logic object to be saved. The constructor copies caption, texts and visibility
// from the logic once, so executa has to prepare the logic before building the window. Saving goes
// the other way: leCampos writes the widgets back, then btnGravarClick runs and its result decides
// whether the window closes. Cancelling skips leCampos, so text typed since the last save attempt
// is dropped.
Suprimento_SangriaForm::Suprimento_SangriaForm(checkout::TFrmSuprimento_Sangria &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmSuprimento_Sangria"));
    setWindowTitle(m_logica.Caption);
    // The model below is constructed on this source, so the source has to exist first.
    m_fonte = std::make_unique<ui::DataSource>(m_logica.qryPlano);
    m_modelo = new ui::DatasetModel(*m_fonte, this);
    const bool sangria = m_logica.sangria();

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(m_logica.Caption, this));
    auto *campos = new QFormLayout;
    campos->setContentsMargins(16, 12, 16, 12);
    DBEditEh2 = new ui::Edit(this);
    DBEditEh2->setObjectName(QStringLiteral("DBEditEh2"));
    DBEditEh2->setUpperCase(true);
    DBEditEh2->setMaxLength(100);
    DBEditEh2->setText(m_logica.DBEditEh2);
    campos->addRow(QStringLiteral("Histórico"), DBEditEh2);
    DBEditEh1 = new ui::Edit(this);
    DBEditEh1->setObjectName(QStringLiteral("DBEditEh1"));
    DBEditEh1->setAlignment(Qt::AlignRight);
    DBEditEh1->setText(base::formatFloat(QStringLiteral(",0.00"), m_logica.DBEditEh1));
    // Red for money leaving the drawer, green for money coming in.
    DBEditEh1->setStyleSheet(sangria ? QStringLiteral("QLineEdit { color: #c00000; font-weight: bold; }")
                                     : QStringLiteral("QLineEdit { color: #007a00; font-weight: bold; }"));
    campos->addRow(QStringLiteral("Valor"), DBEditEh1);
    DBLookupCombobox1 = new ui::LookupCombo(this);
    DBLookupCombobox1->setObjectName(QStringLiteral("DBLookupCombobox1"));
    DBLookupCombobox1->setListSource(m_modelo, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    DBLookupCombobox1->setFieldValue(QVariant());
    campos->addRow(QStringLiteral("Tipo de Contas"), DBLookupCombobox1);
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems(checkout::TFrmSuprimento_Sangria::destinos());
    cbTipo->setCurrentIndex(m_logica.cbTipo);
    lblDestino = new QLabel(QStringLiteral("Destino do Lançamento"), this);
    campos->addRow(lblDestino, cbTipo);
    // Label and box are hidden together, but leCampos still reads the box: a hidden cbTipo hands
    // back the index set from the logic above.
    lblDestino->setVisible(m_logica.cbTipoVisivel);
    cbTipo->setVisible(m_logica.cbTipoVisivel);
    raiz->addLayout(campos);

    btnGravar = new QPushButton(QStringLiteral("F10 | Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnCancelar = new QPushButton(QStringLiteral("Esc | Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 0, 16, 12);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);
    setMinimumWidth(460);

    connect(btnGravar, &QPushButton::clicked, this, [this] {
        // Moving the focus first lets the field being edited get its focus-out event before
        // leCampos reads the texts.
        DBEditEh2->setFocus();
        // Stays false unless btnGravarClick returns true, so a save that does not finish leaves
        // the window open with its entries.
        bool fecha = false;
        ui::trata([&] {
            leCampos();
            fecha = m_logica.btnGravarClick();
        });
        if (fecha)
            accept();
    });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    bindKey(Qt::Key_F10, [this] { btnGravar->click(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

// Defined here because the header only forward-declares ui::DataSource, and unique_ptr needs the
// complete type to delete it.
Suprimento_SangriaForm::~Suprimento_SangriaForm() = default;

void Suprimento_SangriaForm::leCampos()
{
    m_logica.DBEditEh2 = DBEditEh2->text();
    // Text that cannot be read as an amount, such as "abc", becomes a default Currency instead of
    // raising an error here.
    m_logica.DBEditEh1 = base::strToCurrDef(DBEditEh1->text(), base::Currency());
    m_logica.DBLookupCombobox1 = DBLookupCombobox1->fieldValue();
    m_logica.cbTipo = cbTipo->currentIndex();
}

void Suprimento_SangriaForm::executa(core::TDados &dados, const QString &vTipo, QWidget *parent)
{
    // Declared before the window, which keeps a reference to it, and therefore destroyed after it.
    // vTipo is set before FormCreate and FormShow run.
    checkout::TFrmSuprimento_Sangria logica(dados);
    logica.vTipo = vTipo;
    logica.FormCreate();
    logica.FormShow();
    Suprimento_SangriaForm janela(logica, parent ? parent : QApplication::activeWindow());
    janela.showModal();
}

} // namespace checkoutui
