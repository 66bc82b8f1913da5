// TfrmEncerrar: the modal window over the closing of open manifests: the company, the grid of
// open keys and protocols, and "F2 | Pesquisar", "F3 | Encerrar", "Esc | Sair".
#pragma once

#include "platform/ui/Form.h"
#include "transport/Encerrar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace transportui {

class TfrmEncerrar : public ui::Form {
    Q_OBJECT
public:
    TfrmEncerrar(core::TDados &dados, fiscal::TdmNFe &status, QWidget *parent = nullptr);

    transport::TEncerrar &Logica() { return m_logica; }

    void Pesquisar();
    void Encerrar();

    QLineEdit *edtEmpresa;
    QTableView *grdMDFe;
    QPushButton *btnPesquisar, *btnEncerrar, *btnSair;

protected:
    void applyState() override;

private:
    transport::TEncerrar m_logica;
    QStandardItemModel m_modelo;
};

} // namespace transportui
