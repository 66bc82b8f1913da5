// TFrmPedidoWeb, "Pedidos Web": the quotes sellers made in the web app, pulled into the local
// quote tables with the app's new customers. A pull can run again at any point without
// duplicating anything: customers are found by their web code, quotes by their web code, and a
// web quote turns 'B' only once its local copy is committed.
#pragma once

#include "platform/db/Query.h"

namespace core {
class TDados;
}

namespace orders {

class TDadosWeb;

class TFrmPedidoWeb {
public:
    TFrmPedidoWeb(core::TDados &dados, TDadosWeb &web);
    ~TFrmPedidoWeb();
    TFrmPedidoWeb(const TFrmPedidoWeb &) = delete;
    TFrmPedidoWeb &operator=(const TFrmPedidoWeb &) = delete;

    static QString caption() { return QStringLiteral("Pedidos Web"); }

    bool btnAtualizarHabilitado = true, btnBaixarHabilitado = true;

    // The open web quotes (all orcamento columns with the customer's razao, cnpj and tipo), by
    // date; empty until "Atualizar".
    db::Query qryOrcamentos;

    // "Atualizar" and "Baixar"; errors come back as "Erro de conexão com o banco de dados do
    // servidor " + their own text.
    void Atualizar();
    void Baixar();
    // The web customers not yet linked, each in its own unit of work (one that fails is skipped);
    // the number pulled.
    int ImportaClientes();
    // The open web quotes; one that fails stops the pull, the earlier ones complete on both sides.
    int ImportaOrcamentos();

    // A blank document is fourteen zeros; 11 digits take the CPF punctuation, any other count
    // the CNPJ's over the digits present.
    static QString FormataDocumento(const QString &documento);

private:
    void reabreLista();
    int clienteLocal(int codigoWeb, const QString &digitos);

    core::TDados &m_dados;
    TDadosWeb &m_web;
};

} // namespace orders
