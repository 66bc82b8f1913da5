// The activity-log viewer's logic (TfrmHistorico_usuario): filters over LOG_MASTER and the
// details of the current entry from LOG_DETALHE.
#pragma once

#include "platform/db/Query.h"

#include <QDate>
#include <QString>

namespace core {

class TDados;

class TfrmHistorico_usuario {
public:
    // Opens the filter lists; the period starts as the current month.
    explicit TfrmHistorico_usuario(TDados &dados);
    TfrmHistorico_usuario(const TfrmHistorico_usuario &) = delete;
    TfrmHistorico_usuario &operator=(const TfrmHistorico_usuario &) = delete;

    db::Query qryUsuario;  // code 0 "<Todos>", then every user
    db::Query qryEmpresa;  // code 0 "<todas as empresas>", then every company by trade name
    QStringList telas;     // "", then the distinct screens of the log
    QStringList operacoes; // "", then the distinct operations
    db::Query qryLista;    // "Lista de Movimentações"
    db::Query qryDetalhe;  // "Detalhes" of the current entry

    int usuario = 0;
    int empresa = 0;
    QString tela;
    QString operacao;
    QDate dataInicial;
    QDate dataFinal;
    QString registro;

    void listar();
    void limpar();
    // The list moved: the details follow.
    void linhaMudou();

private:
    TDados &m_dados;
};

} // namespace core
