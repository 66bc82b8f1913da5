// TDados: the central data module: the one connection, the session fields, key numbering,
// the password scrambler and conversion, and the platform helpers every screen uses.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>

#include <functional>

class TDados {
public:
    TDados();
    ~TDados();
    TDados(const TDados &) = delete;
    TDados &operator=(const TDados &) = delete;

    // Creation: connection parameters from Banco.ini in the program's folder, connect, then the
    // computer name, the companies and the settings row. A failed connect sets vFechaPrograma
    // and raises ConexaoFalhou with the message the user must see; the program then ends.
    void DataModuleCreate();
    // Connects with these parameters (Banco.ini already read); raises ConexaoFalhou.
    void Conecta(const db::ConnectionParams &params);
    // The after-connect handler: converts stored user passwords (CriptografaSenha).
    void ConexaoAfterConnect();

    // Platform helpers.
    static QString Getcomputer();
    static QString GetBuildInfo(const QString &Prog);
    static QString GetLocalIP();
    static void ConfiguraEstilo(const QString &Estilo);
    void Conectado();
    static unsigned ExecuteAndWaitEx(const QString &CommandLine);

    // Key numbering and document numbers (the key is the column's maximum plus one).
    int Numerador(const QString &Tabela, const QString &Campo, const QString &filtra,
                  const QString &where, const QString &Valor);
    // Inserts a row whose key comes from Numerador: `insere` runs with the number, inside a
    // savepoint; when another terminal took that number first (a key violation, seen once its
    // insert is committed) the savepoint is rolled back and the next free number is tried.
    // Returns the key used. The caller commits, as after any insert.
    int InsereNumerado(const QString &Tabela, const QString &Campo, const std::function<void(int chave)> &insere,
                       const QString &filtra = QStringLiteral("N"), const QString &where = {},
                       const QString &Valor = {});
    int GeraNumeroNFe(int idEmpresa, int idserie);
    bool checanfce(int Codigo);
    bool VerificaCodigoVenda(int codigo);

    // The reversible scrambler ("C" scramble, "D" unscramble; hexadecimal text). Kept for the
    // values still stored scrambled and for reading old user passwords; see Senha.h.
    static QString Crypt(const QString &Action, const QString &Src);
    // True when `texto` has the form Crypt("C", ...) gives: the start pair, then pairs of
    // upper-case hexadecimal digits.
    static bool EhTextoCrypt(const QString &texto);
    // Converts every user password not yet in the stored (hashed) form.
    void CriptografaSenha();

    db::Connection Conexao;

    // Scratch datasets: whoever uses one replaces its statement.
    db::Query qryConsulta;
    db::Query qryExecute;
    db::Query qryUpdate;
    db::Query qryNumerador;
    // The companies (the login leaves the cursor on the session's company) and the CONFIG row.
    db::Query qryEmpresa;
    db::Query qryParametro;
    db::Query qryUsuarios;

    // Session fields, read and written directly by the screens.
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

private:
    int m_pontosNumerador = 0; // savepoints of InsereNumerado calls in progress (they may nest)
};

// The program's one data module, created by the program block.
extern TDados *Dados;
