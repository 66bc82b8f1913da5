// The shared datasets of the data module: one object each per process, over its one connection.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace core {

// The connection comes first so that the datasets below can be built on it.
struct ConexaoDados {
    db::Connection Conexao;
};

class DatasetsDados {
    db::Connection &m_conexao; // declared first: every dataset below is built on it

public:
    explicit DatasetsDados(db::Connection &conexao);
    DatasetsDados(const DatasetsDados &) = delete;
    DatasetsDados &operator=(const DatasetsDados &) = delete;

    // Scratch datasets: whoever uses one replaces its statement. The data module's own calls run
    // on statements of their own (they may nest: a lookup from another one's handler), except
    // checanfce, which leaves its result on qryConsulta for the sale screens to read.
    db::Query qryConsulta{m_conexao}, qryExecute{m_conexao}, qryUpdate{m_conexao}, qryNumerador{m_conexao},
        qryRegistro{m_conexao}, qryAtualiza{m_conexao}, qryNumeroBoleto{m_conexao};

    // Session and rights.
    db::Query qryEmpresa{m_conexao}, qryConfig{m_conexao}, qryParametro{m_conexao}, qryTerminal{m_conexao},
        qryVersao{m_conexao}, qryUsuarios{m_conexao}, qryPesqUsuario{m_conexao}, qryTelas{m_conexao},
        qryPermissoes{m_conexao}, qryPermissoesBotao{m_conexao};

    // Money tables.
    db::Query qryCaixa{m_conexao}, qryTransf{m_conexao}, qryCR{m_conexao}, qryCRRecebimento{m_conexao},
        qrySomaRec{m_conexao}, qryCP{m_conexao}, qryCPPagamento{m_conexao}, qrySomaPaga{m_conexao}, qryCC{m_conexao},
        qryFichaCliente{m_conexao}, qryContas{m_conexao}, qryPlano{m_conexao}, qryFPG{m_conexao},
        qryResumoCaixa{m_conexao};

    // Registrations.
    db::Query qryPessoas{m_conexao}, qryClientes{m_conexao}, qryFornecedor{m_conexao}, qryVendedor{m_conexao},
        qryVdd{m_conexao}, qryEntregador{m_conexao}, qryTransp{m_conexao}, qryMotorista{m_conexao},
        qryProdutos{m_conexao}, qryProd{m_conexao}, qryPesqProd{m_conexao}, qryPesqProduto{m_conexao},
        qryAjustaPreco{m_conexao}, qryUpdateProd{m_conexao}, qryGrupo{m_conexao}, qryUnidade{m_conexao},
        qryMarca{m_conexao}, qryPrincipio{m_conexao}, qryTipoTecido{m_conexao}, qryTabPreco{m_conexao},
        qryCFOP{m_conexao}, qryVeiculos_cavalo{m_conexao}, qrySped_contador{m_conexao}, qrySabores{m_conexao},
        qryCidade{m_conexao}, qryPaises{m_conexao}, qryCSOSN{m_conexao}, qryDesoneracao{m_conexao}, qryLCP{m_conexao},
        qryIdiomas{m_conexao}, qryVeiculo_tipo{m_conexao}, qryVeiculo_Carroceria{m_conexao}, qryRespTecnico{m_conexao},
        qryMesas{m_conexao}, qryEtiqueta{m_conexao}, qryEtq_impressao{m_conexao}, qrySped_H005{m_conexao},
        qryEtq_Campos{m_conexao}, qryVeiculos_Reboque{m_conexao}, qryBuscaIcms{m_conexao}, qryProdImpPadrao{m_conexao},
        qryTradutor{m_conexao}, qryPesqEmp{m_conexao};

    // Sales and documents.
    db::Query qryPV{m_conexao}, qryPV_Itens{m_conexao}, qryCartao{m_conexao}, qryNFCE_M{m_conexao},
        QRYNFCE_D{m_conexao}, qryNFCe_OFF{m_conexao}, qryOrcamento{m_conexao}, qryItensO{m_conexao},
        qryPedidoM{m_conexao}, qryPedidoD{m_conexao}, qryCobranca{m_conexao}, qryEntrega{m_conexao},
        qryCompra{m_conexao}, qryAcerta{m_conexao}, qryXmlMaster{m_conexao}, QryXmlDetail{m_conexao},
        qryXMLProduto{m_conexao};

    // SPED staging, bank slips, outbox.
    db::Query qrySped{m_conexao}, qrySped_Config{m_conexao}, qrySped_Produto{m_conexao},
        qrySped_Participante{m_conexao}, qrySped_Unidade{m_conexao}, qrySped_H010{m_conexao}, qrySped_C100{m_conexao},
        qrySped_C170{m_conexao}, qrySped_C190{m_conexao}, qryBoletoGerenciador{m_conexao}, qryBoletoParam{m_conexao},
        qryMensagemZap{m_conexao};

    // Every dataset that has a statement of its own, for checks over all of them.
    std::vector<db::Query *> comInstrucao();

private:
    void registra(db::Query &q, const QStringList &linhas);
    std::vector<db::Query *> m_comInstrucao;
};

} // namespace core
