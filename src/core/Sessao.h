// The session: who is signed in, for which company, on which terminal, and the flags that the
// screens hand to one another. Plain fields, read and written directly by the screens.
#pragma once

#include <QString>

namespace core {

struct Sessao {
    int idUsuario = 0;
    QString vUsuario;
    int idEmpresa = 0;
    bool eSupervisor = false;
    bool vAutorizar = false;
    QString nometerminal;
    QString aMenu;
    QString aUsuario;
    void *vForm = nullptr; // the screen activated last; nothing reads it
    bool vRidadaroda = false;
    bool vFechaPrograma = false;
    bool vPDVFechado = false;
    QString FTIpoPDV;
    bool TerminalCaixa = false;
    QString tela;
    int idCaixa = 0;
    int Lote = 0;
    QString vConta;
    bool vChamaImpressao = false;
    bool vPodeFecharCaixa = false;
    bool vPodeFecharCompra = false;
    bool vLancamentoCaixa = false;
    int vidLote = 0;
    bool vLiberaProduto = false;
    bool vLiberaPessoa = false;
    int vCodProduto = 0;
    int vCodGrupo = 0;
    bool vMudouEstoque = false;
    bool IsGlobalOffline = false;
    // Only the web-app server's address is kept here: its user, password and database name are
    // unscrambled inside the web-app connection when it opens, never held in the clear.
    QString ServidorAPP;
    int aTag = 0;
    QString vEnviarSefa;

};

} // namespace core
