// The party registries' windows.
#include "transport/ui/RemetenteForm.h"

#include "transport/Remetente.h"

#include "registry/Rotinas.h"

#include "platform/ui/Edits.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>

namespace transportui {

using namespace Qt::StringLiterals;
using registryui::CampoEditor;
using T = registryui::CampoEditor::Tipo;

// Builds the record page shared by the party registries and ties its postal-code and CNPJ look-ups
// to buttons and to F2 in their fields. campos chooses the columns for one registry, and the
// window finds the resulting editors again by their labels. Typed text is copied into the row
// being edited before the logic runs a look-up, so window and logic meet in that row. The logic
// object must be created and prepared first and must outlive the window, which keeps a reference
// to it.
QVector<QPair<QString, QString>> estados()
{
    QVector<QPair<QString, QString>> ufs;
    for (const char *uf : {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                           "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"})
        ufs.append({QString::fromLatin1(uf), QString::fromLatin1(uf)});
    return ufs;
}

// The person column also selects the variant. "TIPO" puts RAZAO and FANTASIA near the top and
// keeps the city in CODMUN; another name, such as "PESSOA", puts NOME after the documents and the
// city in ID_CIDADE. So ("PESSOA", true) and ("TIPO", false) both give twelve fields, the first
// ending in CONTRIBUINTE and the second in UF.
QVector<CampoEditor> ParteForm::campos(const QString &colunaPessoa, bool contribuinte)
{
    CampoEditor pessoa(colunaPessoa, u"Pessoa"_s, T::Escolha);
    pessoa.opcoes = {{transport::CadastroParte::kFisica, transport::CadastroParte::kFisica},
                     {transport::CadastroParte::kJuridica, transport::CadastroParte::kJuridica}};
    CampoEditor uf(u"UF"_s, u"UF"_s, T::Escolha);
    uf.opcoes = estados();
    const bool tomador = colunaPessoa == u"TIPO"_s;
    QVector<CampoEditor> c{{u"CODIGO"_s, u"Código"_s, T::Texto, 0, false, true}};
    if (tomador)
        c << CampoEditor(u"RAZAO"_s, u"Razão"_s, T::Texto, 50) << CampoEditor(u"FANTASIA"_s, u"Fantasia"_s, T::Texto, 50);
    c << pessoa << CampoEditor(u"CNPJ"_s, u"F2 | CPF/CNPJ"_s, T::Texto, 20) << CampoEditor(u"IE"_s, u"RG/IE"_s, T::Texto, 20);
    if (!tomador)
        c << CampoEditor(u"NOME"_s, u"Nome / Proprietário"_s, T::Texto, 50);
    // The label doubles as the key by which the look-up code finds this editor, so it must change
    // there too; the same holds for the CPF/CNPJ and Pessoa labels.
    c << CampoEditor(u"CEP"_s, u"F2 | CEP"_s, T::Texto, 0, true, false, false, u"99.999-999;0;_"_s)
      << CampoEditor(u"ENDERECO"_s, u"Endereço"_s, T::Texto, 50) << CampoEditor(u"NUMERO"_s, u"Número"_s, T::Texto, 10)
      << CampoEditor(u"BAIRRO"_s, u"Bairro"_s, T::Texto, 35)
      << CampoEditor(tomador ? u"CODMUN"_s : u"ID_CIDADE"_s, u"Cidade"_s, T::Cidade) << uf;
    if (contribuinte)
        c << CampoEditor(u"CONTRIBUINTE"_s, u"Contribuinte"_s, T::Check);
    return c;
}

ParteForm::ParteForm(transport::CadastroParte &logica, const QVector<CampoEditor> &campos, const QString &titulo,
                     bool imprimeVisivel, QWidget *parent)
    : CadastroForm(logica, campos, {}, parent), m_parte(logica)
{
    setWindowTitle(titulo);
    selecaoEmNegrito();
    btnImp->setVisible(imprimeVisivel);
    btnCEP = new QPushButton(u"Pesquisar CEP"_s, this);
    btnCEP->setObjectName(u"btnCEP"_s);
    btnCNPJ = new QPushButton(u"Pesquisar Pessoa Jurídica"_s, this);
    btnCNPJ->setObjectName(u"btnCNPJ"_s);
    connect(btnCEP, &QPushButton::clicked, this, [this] { pesquisaCEP(); });
    connect(btnCNPJ, &QPushButton::clicked, this, [this] { pesquisaCNPJ(); });
    if (auto *layout = qobject_cast<QBoxLayout *>(PageControl1->widget(registry::Cadastro::Editor)->layout())) {
        auto *linha = new QHBoxLayout;
        linha->addWidget(btnCEP);
        linha->addWidget(btnCNPJ);
        linha->addStretch();
        // Index 1 places the button row straight after the page's first item.
        layout->insertLayout(1, linha);
    }
    // Keys and focus go to the editors, not to the window, so eventFilter has to watch them there.
    for (const QString &rotulo : {u"F2 | CEP"_s, u"F2 | CPF/CNPJ"_s})
        if (QWidget *w = campo(rotulo))
            w->installEventFilter(this);
}

void ParteForm::pesquisaCEP()
{
    auto *cep = qobject_cast<ui::Edit *>(campo(u"F2 | CEP"_s));
    // The postal code typed is the row's, whatever the service answers.
    if (cep && m_parte.emEdicao())
        m_parte.lista().fieldByName(u"CEP"_s).setAsString(registry::semPontuacao(cep->text()));
    btnCEP->setEnabled(false);
    executaHandler([&] { m_parte.btnCEPClick(cep ? cep->text() : QString()); });
    btnCEP->setEnabled(true);
}

void ParteForm::pesquisaCNPJ()
{
    // What is typed reaches the row before the look-up reads it.
    if (auto *cnpj = qobject_cast<ui::Edit *>(campo(u"F2 | CPF/CNPJ"_s)))
        m_parte.lista().fieldByName(u"CNPJ"_s).setAsString(cnpj->text());
    executaHandler([this] { m_parte.btnCNPJClick(); });
}

bool ParteForm::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *cnpj = campo(u"F2 | CPF/CNPJ"_s);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        if (watched == campo(u"F2 | CEP"_s)) {
            // Returning true afterwards consumes the F2, so neither the editor nor the base window
            // handles it a second time.
            pesquisaCEP();
            return true;
        }
        if (watched == cnpj) {
            pesquisaCNPJ();
            return true;
        }
    }
    // Entering the document field: its mask follows the kind of person chosen.
    if (watched == cnpj && event->type() == QEvent::FocusIn) {
        if (auto *combo = qobject_cast<QComboBox *>(campo(u"Pessoa"_s)); combo && m_parte.emEdicao()) {
            // The chosen kind goes into the row before the mask is requested, because
            // mascaraDocumento takes no argument and the choice can reach the logic only this way.
            m_parte.lista().fieldByName(m_parte.colunaPessoa()).setAsString(combo->currentData().toString());
            if (auto *edit = qobject_cast<ui::Edit *>(cnpj)) {
                // Taken from the row before the mask changes and set again after it, so the box
                // shows the stored value under the new mask.
                const QString texto = m_parte.lista().fieldByName(u"CNPJ"_s).asString();
                edit->setEditMask(m_parte.mascaraDocumento());
                edit->setText(texto);
            }
        }
    }
    // A focus event is passed on even when handled above, so the editor still receives it.
    return CadastroForm::eventFilter(watched, event);
}

RemetenteForm::RemetenteForm(transport::CadastroParte &logica, QWidget *parent)
    : ParteForm(logica, campos(u"PESSOA"_s, true), u"Remetente"_s, false, parent)
{
}

void RemetenteForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Declared before the window so that it is destroyed after it.
    transport::TfrmRemetente logica(dados);
    logica.FormCreate();
    RemetenteForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace transportui
