// TfrmContas ("Contas") and TfrmPlano ("Plano de Contas"): the registers of the money holders
// (banks, cash, safe, the cash registers' sub-cash accounts) and of the chart of accounts.
#pragma once

#include "registry/Cadastro.h"

namespace finance {

class TfrmContas : public registry::Cadastro {
public:
    explicit TfrmContas(core::TDados &dados);
    // The kinds of the "Tipo" choice, in order, with the letters they store.
    static QVector<QPair<QString, QString>> tipos();

protected:
    void novaLinha(db::Dataset &linha) override;
    // The general cash (account 1) is never changed here.
    void aoEditar(db::Dataset &linha) override;
    db::Clause filtro(int c, const QString &t) const override;
};

class TfrmPlano : public registry::Cadastro {
public:
    explicit TfrmPlano(core::TDados &dados);
    static QVector<QPair<QString, QString>> tipos();
    QString focoEditor() const override { return QStringLiteral("Conta Completa"); }

protected:
    db::Clause filtro(int c, const QString &t) const override;
};

} // namespace finance
