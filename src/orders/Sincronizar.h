// TFrmSincronizar, "Sincronizar": the push of the current company's customers, products, the
// cities and the active sellers to the web app, one way: customers matched by their document's
// digits (those without a document by their local code, never onto one shared row), products,
// cities and sellers by code; cities are only ever inserted. Each web row is committed on its own.
#pragma once

#include <QString>

#include <functional>

namespace core {
class TDados;
}

namespace orders {

class TDadosWeb;

class TFrmSincronizar {
public:
    TFrmSincronizar(core::TDados &dados, TDadosWeb &web);

    static QString caption() { return QStringLiteral("Sincronizar"); }

    // The check boxes.
    bool chkCidades = false, chkClientes = false, chkProdutos = false, chkVendedores = false;
    bool btnExecutarHabilitado = true;
    int progresso = 0;
    QString etapaEmNegrito; // the caption in bold: "Clientes", "Cidades", "Produtos", "Vendedores" or none

    // The window repaints (and pauses, `pausa` true) at each step.
    std::function<void(bool pausa)> aoProgredir;

    // "Executar": errors come back as "Erro de conexão com o banco de dados do servidor " + text.
    void Executar();
    void Sincroniza();
    // Each answers the web rows written.
    int SincronizaClientes();
    int SincronizaCidades();
    int SincronizaProdutos();
    int SincronizaVendedores();

    // Blanks, brackets, commas, dashes, dots and slashes taken out.
    static QString digitos(const QString &texto);

private:
    void passo(int valor, const QString &negrito, bool pausa);

    core::TDados &m_dados;
    TDadosWeb &m_web;
};

} // namespace orders
