// The terminal settings window (TfrmTerminais, "Configurações de Terminais").
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <functional>
#include <memory>

namespace core {
class TDados;
class TfrmTerminais;
}
namespace devices {
class Sat;
}
namespace ui {
class DataSource;
}
class QComboBox;
class QFormLayout;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace coreui {

class TerminaisForm : public ui::Form {
    Q_OBJECT
public:
    explicit TerminaisForm(core::TfrmTerminais &logica, QWidget *parent = nullptr);
    ~TerminaisForm() override;

    QListWidget *lista;
    QTabWidget *tabs;
    QComboBox *cbVersaoCFe;
    QWidget *chkMeiaFolha;
    QPushButton *cxGravar;
    QPushButton *cxExcluir;
    QPushButton *cxSair;

    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
    // How "Testar SAT" sets up this program's SAT driver from the stored settings and gives it
    // back; the program with the SAT module installs it (fiscalui::registraComandos). Without it
    // the test says the module is missing.
    static inline std::function<devices::Sat &()> configuraSat;

private:
    QWidget *abaConfiguracoes();
    QWidget *abaBalancas();
    QWidget *abaSat();
    QWidget *abaTef();
    QWidget *abaEcf();
    void texto(QFormLayout *f, const QString &caption, const char *coluna, int tamanho = 0);
    void escolha(QFormLayout *f, const QString &caption, const char *coluna, const QStringList &textos, const QStringList &valores = {});
    void opcoes(QFormLayout *f, const QString &caption, const char *coluna, const QStringList &itens, bool editavel = false);
    void marca(QFormLayout *f, const QString &caption, const char *coluna);
    QWidget *comBotao(QWidget *campo, const std::function<void()> &acao);
    void preencheLista();
    void atualizaMeiaFolha();
    void gravar();
    void excluir();
    void sair();
    core::TfrmTerminais &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

} // namespace coreui
