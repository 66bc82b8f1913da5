// The group "Dados do produto" of the NF-e screen, under its header, and its search list on the
// "Itens" tab, bound to TPainelProdutoNFe.
#pragma once

#include <QGroupBox>
#include <QPointer>

#include <memory>

namespace core {
class TDMEstoque;
}
namespace fiscalui {
class CadNFeForm;
}
namespace legacy {
class TPainelProdutoNFe;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace legacyui {

class PainelProdutoNFeForm : public QGroupBox {
    Q_OBJECT
public:
    // Builds the panel into `corpo` (the note's column under its header) of `tela`.
    PainelProdutoNFeForm(fiscalui::CadNFeForm &tela, QVBoxLayout &corpo);
    ~PainelProdutoNFeForm() override;

    legacy::TPainelProdutoNFe &logica() { return *m_logica; }

    QLineEdit *EdtProdutoP, *edtQtdP, *edtPrecoP;
    QLabel *lblTotalP;
    ui::Grid *DBGridBuscaP;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The logic's state into the controls; their change signals are not the user's meanwhile.
    void mostra();
    void executa(const std::function<void()> &acao);
    bool teclaProduto(int tecla);

    fiscalui::CadNFeForm &m_tela;
    std::unique_ptr<core::TDMEstoque> m_estoque;
    std::unique_ptr<legacy::TPainelProdutoNFe> m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    QPointer<ui::Grid> m_grade;
    bool m_mostrando = false;
};

} // namespace legacyui
