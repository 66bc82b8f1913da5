// TfrmCadRecibo, "Cadastro de Recibo": the editor of one free receipt: who paid, what for, the
// amount and its words; save with the two required fields, or leave without saving.
#pragma once

#include "platform/base/Currency.h"

#include <QDate>
#include <QString>

namespace core {
class TDados;
}

namespace orders {

class TfrmCadRecibo {
public:
    explicit TfrmCadRecibo(core::TDados &dados);

    static QString caption() { return QStringLiteral("Cadastro de Recibo"); }

    // The receipt as the fields show it; a new one is stored at the save.
    int codigo = 0;
    QDate dataEmissao;
    QString nominal, referente1, referente2;
    base::Currency valor;
    bool insercao = false;
    QString foco;        // the field that takes the focus after a refusal
    bool fechar = false; // the editor closes

    // "Extenso", read-only.
    QString extenso() const;

    // A new receipt numbered `proximo` (today, open, company of the session, 0,00).
    void novo(int proximo);
    // A stored receipt for a change; it is open ('A') again once saved. False when it is gone.
    bool abre(int codigoRecibo);
    // F5 "Salvar": false when a required field is missing (told, focus on it).
    bool Salvar();
    // "ESC | Sair" discards; Esc asks first.
    void Sair();
    void Esc();

private:
    core::TDados &m_dados;
};

} // namespace orders
