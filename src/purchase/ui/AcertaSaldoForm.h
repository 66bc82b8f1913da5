// The balance recomputation's and the negative-balance zeroing's windows: "Executar" and a
// progress bar each.
#pragma once

#include "platform/ui/Form.h"

#include <functional>

class QProgressBar;
class QPushButton;

namespace core {
class TDados;
}

namespace purchaseui {

class ExecutarForm : public ui::Form {
    Q_OBJECT
public:
    ExecutarForm(const QString &nome, const QString &titulo, std::function<void()> executar, QWidget *parent = nullptr);
    // The bar's range and position, and whether the button is on, as the logic holds them.
    std::function<void(int &maximo, int &posicao, bool &habilitado)> estado;
    QPushButton *btnExecutar;
    QProgressBar *pbProgresso;
    void mostra() { applyState(); }

protected:
    void applyState() override;
};

// "Ajusta Saldo de Estoque" (mode 1) and "Ajusta Saldo de Estoque Fiscal" (mode 2).
void executaAcertaSaldo(core::TDados &dados, int modo, QWidget *pai);
// "Zera Estoque Negativo".
void executaZeraNegativo(core::TDados &dados, QWidget *pai);

} // namespace purchaseui
