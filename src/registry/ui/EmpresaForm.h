// The company form window (TfrmEmpresa, "Dados da Empresa"): identity and address, codes and
// limits, switches, default taxes, DIFAL, PIX and service credentials, printed texts; F5 saves,
// Esc leaves after asking.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TfrmEmpresa;
}
namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class Grid;
class ImageBox;
} // namespace ui
class QComboBox;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class QPushButton;

namespace registryui {

class Ficha;

class EmpresaForm : public ui::Form {
    Q_OBJECT
public:
    explicit EmpresaForm(registry::TfrmEmpresa &logica, QWidget *parent = nullptr);
    ~EmpresaForm() override;

    // The form on a row its caller prepared (TfrmEmpresa::novo or edita), shown modally.
    static void mostra(registry::TfrmEmpresa &logica, ui::Telas &telas = ui::telas());
    // The start-up without any company: the form on a new company with code `codigo`.
    static void novaEmpresa(core::TDados &dados, int codigo, ui::Telas &telas = ui::telas());

    QTabWidget *PageControl1, *PageControl2, *PageControl3;
    QComboBox *cbCRT, *cbApiPix;
    QStackedWidget *paginasPix;
    ui::Edit *edtChavePIX;
    ui::ImageBox *DBImage1;
    ui::Grid *gridImpostos;
    QPushButton *cxGravar, *CxSair, *BitBtn1, *BitBtn2;
    QWidget *controle(const QString &coluna) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *dadosBasicos();
    QWidget *parametros();
    QWidget *codigos();
    QWidget *permissoes();
    QWidget *impostoPadrao();
    QWidget *difal();
    QWidget *apiPix();
    QWidget *apiServicos();
    QWidget *texto(const char *coluna);
    QLineEdit *credencial(const QString &coluna, int tamanho);
    void readState() override;
    void applyState() override { mostraDados(); }
    void mostraDados();
    void gravar();
    void sair();
    void chaveTipo(int tipo);
    void focaLogica();

    registry::TfrmEmpresa &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte, m_fonteCidades, m_fontePaises, m_fonteImpostos;
    std::unique_ptr<Ficha> m_ficha, m_fichaImpostos;
    ui::DatasetModel *m_cidades = nullptr;
};

} // namespace registryui
