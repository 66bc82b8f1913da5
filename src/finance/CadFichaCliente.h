// The entry forms of the customer running account (PESSOA_CONTA): TfrmCadFichaCliente,
// "Cadastro de Ficha de Clientes", a debit the customer took on account, and TfrmCadFichaClieR,
// "Receber Ficha de Clientes", a receipt with its cash-book row. Both type into a buffer that
// the save writes in one unit of work.
#pragma once

#include "platform/db/Query.h"

#include <QString>

namespace core {
class TDados;
}

namespace finance {

class FichaEdicao {
public:
    explicit FichaEdicao(core::TDados &dados);
    virtual ~FichaEdicao() = default;
    FichaEdicao(const FichaEdicao &) = delete;
    FichaEdicao &operator=(const FichaEdicao &) = delete;

    // The entry being typed, and the customers (CLI = 'S') by name.
    db::Query qryFicha, qryClientes;
    QString foco; // the field the last handler wants focused (a column name)
    int codigoGravado = 0;

    // A new entry: the number it would take, today, this company, its running-account plan,
    // nothing in or out, no customer.
    void Novo();
    // The entry `codigo` in edit; false when it is gone.
    bool Abre(int codigo);
    bool inserindo() const { return m_novo; }
    // F5, only while typing: true when stored (the form then closes).
    bool btnSalvarClick();
    // Esc: asks; true when the form closes (the typing dropped).
    bool FormKeyEscape();

protected:
    // The checks of the form, in its order; false once one refused (said).
    virtual bool confere() = 0;
    // What the form writes besides the entry, in the same unit of work.
    virtual void gravaJunto(const QVariantMap &) {}
    bool recusa(const char *mensagem, const char *controle);
    core::TDados &m_dados;

private:
    bool m_novo = false;
};

class TfrmCadFichaCliente : public FichaEdicao {
public:
    using FichaEdicao::FichaEdicao;
    static QString caption() { return QStringLiteral("Cadastro de Ficha de Clientes"); }

protected:
    bool confere() override;
};

class TfrmCadFichaClieR : public FichaEdicao {
public:
    explicit TfrmCadFichaClieR(core::TDados &dados);
    static QString caption() { return QStringLiteral("Receber Ficha de Clientes"); }

    db::Query qryPlano, qryContas, qryFPG;
    void FormShow();

protected:
    bool confere() override;
    // The receipt's cash-book row: the one already pointing at the entry is changed, never doubled.
    void gravaJunto(const QVariantMap &entrada) override;
};

} // namespace finance
