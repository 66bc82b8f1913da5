// TfrmAcertaSaldo's logic: sets every product's real (mode 1) or fiscal (mode 2) stock to the
// balance its documents give under the one stock rule, in one unit of work.
#pragma once

#include <QString>

#include <functional>

namespace core {
class TDados;
}

namespace purchase {

class TfrmAcertaSaldo {
public:
    explicit TfrmAcertaSaldo(core::TDados &dados) : m_dados(dados) {}

    int Tag = 1; // 1 real stock (QTD_ATUAL), 2 fiscal stock (QTD_FISCAL)
    bool btnExecutarHabilitado = true;
    int progressoMaximo = 1, progresso = 0;
    // Told after each product, so that the window can show the bar moving.
    std::function<void()> aoProgredir;

    QString Caption() const;
    // "Executar": every good (kits and services hold no stock the moves change) takes its
    // document balance, 0 when it has no document row; all of it commits at once, or nothing on
    // an error, which reaches the caller. Then "Atualização concluída com sucesso!".
    void Executar();
    void GravaSaldoReal(int produto, const QVariant &qtd);
    void GravaSaldoFiscal(int produto, const QVariant &qtd);

private:
    core::TDados &m_dados;
};

// TfrmZeraNegativo's logic: each good whose real document balance is negative gets an entry
// correction of the missing quantity and a real stock of 0, all in one unit of work.
class TfrmZeraNegativo {
public:
    explicit TfrmZeraNegativo(core::TDados &dados) : m_dados(dados) {}

    bool btnExecutarHabilitado = true;
    int progressoMaximo = 1, progresso = 0;
    std::function<void()> aoProgredir;

    // The number of products brought to zero; with none, no message.
    int Executar();

private:
    core::TDados &m_dados;
};

} // namespace purchase
