// The fiscal settings window (TfrmConfig, "Configurações"): one tab per subject over the logic
// class core::TfrmConfig.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>
#include <utility>
#include <vector>

namespace core {
class TDados;
class TfrmConfig;
}
namespace db {
class Query;
}
namespace ui {
class DataSource;
class Edit;
class FieldLink;
}
class QFormLayout;
class QGroupBox;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace coreui {

class ConfigEtiquetasPage;

class ConfigForm : public ui::Form {
    Q_OBJECT
public:
    explicit ConfigForm(core::TfrmConfig &logica, QWidget *parent = nullptr);
    ~ConfigForm() override;

    QTabWidget *tabs;
    QPushButton *cxGravar;
    QPushButton *cxSair;
    QGroupBox *grupo1601;
    QWidget *rg1601;
    ConfigEtiquetasPage *etiquetas;

    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *abaWebService();
    QWidget *abaCertificado();
    QWidget *abaNFe();
    QWidget *abaNFCe();
    QWidget *abaCTe();
    QWidget *abaMDFe();
    QWidget *abaSped();
    QWidget *abaBalanca();
    QWidget *abaSAT();
    QWidget *abaMFe();
    QWidget *abaEmail();

    // Controls bound to a column of the parameters (or another of the screen's rows).
    ui::Edit *texto(QFormLayout *f, const QString &caption, const QString &coluna, int tamanho = 0, ui::DataSource *fonte = nullptr);
    void senha(QFormLayout *f, const QString &caption, const QString &coluna);
    void pasta(QFormLayout *f, const QString &caption, const QString &coluna);
    // A row of an edit bound to `coluna`, a "..." button and `extra` (when given) after it.
    std::pair<ui::Edit *, QToolButton *> linhaComBotao(QFormLayout *f, const QString &caption, const QString &coluna,
                                                       QWidget *extra = nullptr);
    ui::FieldLink *escolha(QFormLayout *f, const QString &caption, const QString &coluna, const QStringList &textos,
                 const QStringList &valores = {}, ui::DataSource *fonte = nullptr);
    void marca(QFormLayout *f, const QString &caption, const QString &coluna, ui::DataSource *fonte = nullptr);
    void atualizaControles();
    void gravar();
    void sair();

    core::TfrmConfig &m_logica;
    std::unique_ptr<ui::DataSource> m_parametros, m_sped, m_admins;
    std::vector<ui::Edit *> m_senhas;
};

} // namespace coreui
