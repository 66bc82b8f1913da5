// The statements of the shared datasets; "/*where*/" and "/*ordem*/" are filled by the lists.
#include "core/DatasetsDados.h"

namespace core {

namespace {
QStringList selectTodos(const char *tabela, const char *resto = "/*where*/")
{
    return {QStringLiteral("select * from ") + QLatin1String(tabela), QString::fromUtf8(resto)};
}
} // namespace

// Sets the text and notes the query's address, not a copy, so `q` must live as long as the list is
// used. Registering the same query twice would list it twice.
void DatasetsDados::registra(db::Query &q, const QStringList &linhas)
{
    // The text comes first because it declares the parameters; the constructor binds starting
    // values by name right after this call.
    q.setSql(linhas);
    m_comInstrucao.push_back(&q);
}

// The vector is a copy, in order of registration, but its pointers lead to the shared queries:
// changing the list touches nothing here, changing a query through it does.
std::vector<db::Query *> DatasetsDados::comInstrucao()
{
    return m_comInstrucao;
}

DatasetsDados::DatasetsDados(db::Connection &conexao) : m_conexao(conexao)
{
    // Session and rights.
    registra(qryEmpresa, {"Select emp.*, cid.coduf VIRTUAL_ID_UF, cid.uf VIRTUAL_UF from empresa emp",
                          "left join cidade cid on cid.codigo=emp.id_cidade", "/*where*/", "/*ordem*/"});
    // The select joins CIDADE and adds VIRTUAL_ columns that EMPRESA does not have, so the table
    // that takes the writes is named.
    qryEmpresa.setUpdateTable("EMPRESA");
    registra(qryConfig, {"SELECT * FROM VENDAS_PARAMETROS", "WHERE", "EMPRESA=:ID"});
    // Company 1 is a starting value here and in the datasets below; bind another code before
    // opening to read another company.
    qryConfig.paramByName("ID").setAsInteger(1);
    registra(qryParametro, {"select * from config"});
    registra(qryTerminal, {"select * from VENDAS_TERMINAIS", "where nome=:nome", "order by NOME"});
    qryTerminal.paramByName("nome").setAsString(QString());
    registra(qryVersao, {"select * from vendas_terminais VT", "WHERE", "VT.nome=:VT"});
    qryVersao.paramByName("VT").setAsString(QString());
    registra(qryUsuarios, {"select * from usuarios", "order by login"});
    registra(qryPesqUsuario, {"select codigo, login from usuarios", "order by codigo"});
    registra(qryTelas, {"select * from telas", "/*where*/"});
    registra(qryPermissoes, {"select pe.*, te.nome, te.pai from pemissoes pe", "left join telas te on te.codigo=pe.fktela",
                             "where", "pe.fkusuario=:fk", "order by te.nome"});
    // The name must match the table in the from clause, spelling included. NOME and PAI come from
    // TELAS and are not written.
    qryPermissoes.setUpdateTable("PEMISSOES");
    // A permission row is found by user and screen together; either column alone can match several
    // rows.
    qryPermissoes.setKeyFields("FKUSUARIO;FKTELA");
    // The condition on te.grupo also drops permissions whose screen is missing, since their joined
    // columns are null, so the left join acts as an inner one.
    registra(qryPermissoesBotao, {"select pe.visualizar, pe.editar, pe.incluir, pe.excluir from pemissoes pe",
                                  "left join telas te on te.codigo=pe.fktela", "where", "te.grupo=:grupo and",
                                  "pe.fkusuario=:usuario"});
    // Four flags are selected without FKUSUARIO or FKTELA, so a row read here carries no key to
    // write it back by.
    qryPermissoesBotao.setReadOnly(true);

    // Money tables.
    registra(qryCaixa, {"SELECT LC.*, TP.DESCRICAO VIRTUAL_PLANO, CT.DESCRICAO VIRTUAL_CONTA, CT1.DESCRICAO VIRTUAL_CONTA2  FROM CAIXA LC",
                        "LEFT JOIN plano TP on tp.codigo=lc.fkplano", "LEFT JOIN contas ct on ct.codigo=lc.fkconta",
                        "LEFT JOIN contas ct1 on ct1.codigo=lc.fk_conta1", "WHERE", "lc.empresa=:id and",
                        "lc.emissao between :data1 and :data2", "/*where*/"});
    // The dates get no value here. "between" includes both ends: from the 1st to the 31st takes
    // entries of both days.
    qryCaixa.paramByName("id").setAsInteger(1);
    // As long as codes are positive this opens with the table's columns and no rows.
    registra(qryTransf, {"select * from caixa", "where", "codigo<-1"});
    registra(qryCR, {"select CR.*, pessoa.razao, ved.nome as vendedor from creceber CR",
                     "left join pessoa on pessoa.codigo=cr.fkcliente", "left join vendedores ved on ved.codigo=cr.id_vendedor",
                     "where", "cr.fkempresa=:id", "/*where*/", "/*ordem*/"});
    qryCR.paramByName("id").setAsInteger(1);
    // RAZAO and VENDEDOR come from the joins. CalculaJuros reads DTVENCIMENTO from this dataset's
    // current row, so the select must keep that column.
    qryCR.setUpdateTable("CRECEBER");
    // Orders by the first column of CR.*, so the order of the rows depends on the order of the
    // table's columns.
    registra(qryCRRecebimento, {"SELECT CR.* FROM CRRECEBIMENTO CR", "WHERE", "cR.fkRECEBER=:CODIGO", "order by 1"});
    // Sums without a group by give one row even when nothing was received, with null sums; an
    // empty check cannot tell that case.
    registra(qrySomaRec, {"select sum(crr.juros) juros, sum(crr.desconto) desconto, sum(crr.valor_parcela) valor , sum(crr.valor_recebido) recebido from crrecebimento crr",
                          "where", "crr.fkreceber=:id"});
    // `doc` is a like pattern: "%" takes any document text, but a row whose DOC is null is still
    // left out.
    registra(qryCP, {"select Cp.*, pessoa.razao from cpagar CP", "left join pessoa on pessoa.codigo=cp.fkfornece", "where",
                     "cp.doc like :doc and", "cp.data between :data1 and :data2 and", "cp.fkempresa=:id", "/*where*/", "/*ordem*/"});
    qryCP.paramByName("id").setAsInteger(1);
    qryCP.setUpdateTable("CPAGAR");
    registra(qryCPPagamento, {"SELECT CP.* FROM CPPAGAMENTO CP", "WHERE", "cp.fkpagar=:CODIGO", "order by 1"});
    registra(qrySomaPaga, {"select sum(cpp.juros) juros, sum(cpp.desconto) desconto, sum(cpp.valor_parcela) valor , sum(cpp.valor_recebido) recebido from cppagamento cpp",
                           "where", "cpp.fkpagar=:id"});
    registra(qryCC, {"select * from pessoa_conta", "where", "fkempresa=:empresa", "/*where*/"});
    // Same table as qryCC, but with no condition before the marker: a filter here starts with
    // "where", in qryCC with "and".
    registra(qryFichaCliente, {"select pc.*, pes.razao from PESSOA_CONTA pc", "left join pessoa pes on pes.codigo=pc.fkpessoa", "/*where*/"});
    qryFichaCliente.setUpdateTable("PESSOA_CONTA");
    registra(qryContas, {"SELECT * FROM CONTAS", "where", "DESCRICAO LIKE :DESCRI"});
    registra(qryPlano, {"SELECT * FROM PLANO", "where", "DESCRICAO LIKE :DESCRI and", "fkempresa=:id"});
    registra(qryFPG, {"SELECT * FROM FORMA_PAGAMENTO", "where", "DESCRICAO LIKE :DESCRI"});
    // One row per payment form: payments of 10 and 15 in the same form give a total of 25. "group
    // by 1,2,3" counts columns by position, so a new column placed before the sum must be grouped
    // too. current_date is the database's day, not base::Clock's.
    registra(qryResumoCaixa, {"select fpg.id_forma, fp.descricao, fp.tipo, sum(fpg.valor)total from vendas_fpg fpg",
                              "left join vendas_master vm on fpg.vendas_master=vm.codigo",
                              "left join forma_pagamento fp on fp.codigo=fpg.id_forma", "left join contas co on co.codigo=vm.fk_caixa",
                              "where", "vm.fk_caixa=:caixa and", "vm.fk_usuario=:usuario and", "vm.data_emissao=current_date and",
                              "vm.empresa=:id", "group by 1,2,3"});
    // A grouped row stands for several payments, so there is no single row to write back to.
    qryResumoCaixa.setReadOnly(true);

    // Registrations.
    registra(qryPessoas, {"select * from PESSOA", "where ", "empresa=:id", "/*where*/"});
    qryPessoas.paramByName("id").setAsInteger(1);
    registra(qryClientes, {"SELECT codigo, razao, cnpj, endereco, numero, bairro, municipio, uf, cep, fone1, celular1  FROM pessoa",
                           "where", "razao like :razao and", "cli='S' ", "order by razao"});
    // "%" lists the customers of any name until a search binds its own pattern; a null RAZAO does
    // not match it.
    qryClientes.paramByName("razao").setAsString("%");
    registra(qryFornecedor, {"select codigo, razao, uf, cnpj from PESSOA", "where", "forn='S'", "order by razao"});
    registra(qryVendedor, {"select *   from vendedores", "where", "empresa=:id", "/*where*/"});
    registra(qryVdd, {"select *   from vendedores", "order by nome"});
    registra(qryEntregador, selectTodos("ENTREGADOR"));
    registra(qryTransp, {"select * from TRANSPORTADORA", "where", "empresa=:id", "/*where*/"});
    registra(qryMotorista, {"select * from transportadora_motorista", "where ", "fk_transportadora=:codigo", "order by nome"});
    registra(qryProdutos, {"select PRO.*, gr.descricao grupo_sl from Produto PRO", "left join grupo gr on gr.codigo=pro.grupo",
                           "where", "pro.empresa=:id", "/*where*/"});
    qryProdutos.setUpdateTable("PRODUTO");
    // The select shared by qryProd and qryPesqProd, which add their own endings; a "where" added
    // here would clash with qryProd's. The totals are computed per row: 10 in stock at a cost of
    // 2.50 give TOTAL_COMPRA 25.00, and a null quantity gives null.
    const QStringList produtosComValores{
        "select PRO.*, (PRO.QTD_ATUAL * PRO.PR_CUSTO) TOTAL_COMPRA, (PRO.QTD_ATUAL * PRO.PR_VENDA) TOTAL_VENDA, gr.descricao grupo_sl, pes.razao fornecedor_sl  from Produto PRO",
        "left join grupo gr on gr.codigo=pro.grupo", "left join pessoa pes on pes.codigo=pro.ultforn"};
    registra(qryProd, produtosComValores + QStringList{"where", "pro.empresa=:id", "order by pro.descricao"});
    qryProd.setUpdateTable("PRODUTO");
    // No company condition, unlike qryProd: products of all companies are listed.
    registra(qryPesqProd, produtosComValores + QStringList{"order by pro.descricao"});
    qryPesqProd.setUpdateTable("PRODUTO");
    registra(qryPesqProduto, {"select codigo, codbarra, descricao, pr_venda from produto", "order by descricao"});
    // ajustaProduto binds `cod` and opens this text as it stands, then reads and writes cost,
    // margin and price columns by name. Keep the parameter's name and the whole row.
    registra(qryAjustaPreco, {"select * from produto", "where", "codigo=:cod"});
    registra(qryUpdateProd, {"select * from produto", "where", "codigo=:id"});
    registra(qryGrupo, selectTodos("GRUPO"));
    registra(qryUnidade, selectTodos("UNIDADE"));
    registra(qryMarca, selectTodos("MARCA"));
    registra(qryPrincipio, selectTodos("PRINCIPIO_ATIVO"));
    registra(qryTipoTecido, selectTodos("TIPO_TECIDO"));
    registra(qryTabPreco, selectTodos("TABELA_PRECO"));
    // BuscarCFOP replaces this text with a search by CODIGO; after it the marker and the ordering
    // are gone until the text is set again.
    registra(qryCFOP, {"select * from CFOP", "/*where*/", "order by descricao"});
    registra(qryVeiculos_cavalo, selectTodos("VEICULOS_CAVALO"));
    registra(qrySped_contador, selectTodos("CONTADOR"));
    registra(qrySabores, selectTodos("SABORES"));
    registra(qryCidade, selectTodos("CIDADE", "order by descricao"));
    registra(qryPaises, selectTodos("PAISES", "order by descricao"));
    registra(qryCSOSN, selectTodos("CSOSN", ""));
    registra(qryDesoneracao, selectTodos("MOTIVO_DESONERACAO", ""));
    registra(qryLCP, selectTodos("NFSE_LCP", "order by descricao"));
    registra(qryIdiomas, selectTodos("IDIOMAS", "order by descricao"));
    registra(qryVeiculo_tipo, selectTodos("VEICULO_TIPO", ""));
    registra(qryVeiculo_Carroceria, selectTodos("VEICULO_CARROCERIA", ""));
    registra(qryRespTecnico, selectTodos("RESPONSAVEL_TECNICO", ""));
    registra(qryMesas, selectTodos("MESAS", ""));
    registra(qryEtiqueta, selectTodos("ETIQUETAS", ""));
    registra(qryEtq_impressao, selectTodos("ETIQUETA_IMPRESSAO", ""));
    registra(qrySped_H005, selectTodos("SPED_H005", ""));
    registra(qryEtq_Campos, {"select * from etiqueta_campos", "where", "fk_etiquetas=:id"});
    registra(qryVeiculos_Reboque, {"select * from veiculos_reboque", "where", "placa_cavalo like :placa"});
    // BuscaIcms picks the column by destination state, such as P_I for PI, so the whole row is
    // selected.
    registra(qryBuscaIcms, {"select * from TABELA_ICMS", "where", "origem=:origem"});
    registra(qryProdImpPadrao, {"SELECT * FROM PRODUTO_IMPOSTOS_PADRAO", "WHERE EMPRESA=:EMPRESA", "ORDER BY CODIGO"});
    registra(qryTradutor, {"select * from tradutor", "where", "tela=:tela and codigo_idioma=:codigo"});
    registra(qryPesqEmp, {"SELECT CODIGO, FANTASIA FROM EMPRESA", "ORDER BY FANTASIA"});

    // Sales and documents.
    registra(qryPV, {"select", "PV.*,", "PES.razao,", "ve.nome as vendedor,", "co.descricao as conta", "from VENDAS_MASTER PV",
                     "left join pessoa pes on pes.codigo=pv.id_cliente", "left join vendedores ve on ve.codigo=pv.fk_vendedor",
                     "left join contas co on co.codigo=pv.fk_caixa", "/*where*/"});
    qryPV.setUpdateTable("VENDAS_MASTER");
    // Here the alias pv is VENDAS_DETALHE, while in qryPV it is VENDAS_MASTER. The product's
    // description comes under two names, PRODUTO and DESCRICAO_SL.
    registra(qryPV_Itens, {"select pv.*, pro.descricao produto, pro.descricao as descricao_sl, pro.unidade from VENDAS_DETALHE pv",
                           "LEFT JOIN produto pro on pro.codigo=pv.id_produto", "WHERE", "FKVENDA=:CODIGO", "ORDER BY ITEM"});
    qryPV_Itens.setUpdateTable("VENDAS_DETALHE");
    registra(qryCartao, {"select * from Cartao", "where", "fk_venda=:id"});
    registra(qryNFCE_M, {"SELECT * FROM NFCE_MASTER", "WHERE", "FK_VENDA=:ID"});
    // The parameter is called NFE but is compared with FKVENDA: bind that column's value, not a
    // document number.
    registra(QRYNFCE_D, {"SELECT ND.*, PRO.DESCRICAO FROM NFCE_DETALHE ND", "LEFT JOIN PRODUTO PRO ON PRO.CODIGO=ND.ID_PRODUTO",
                         "WHERE", "ND.FKVENDA=:NFE"});
    QRYNFCE_D.setUpdateTable("NFCE_DETALHE");
    // Rows dated today are left out: one of yesterday in situation O is listed, one of today is
    // not until the database's date changes. Unlike checanfce, it does not look at CHAVE.
    registra(qryNFCe_OFF, {"select NUMERO from nfce_master where", "situacao='O' and data_emissao<current_date"});
    // `codigo` is the company here; in qryItensO the same name is the ORCAMENTO row's key.
    registra(qryOrcamento, {"select orc.*, ve.nome vendedor, tra.nome transportador  from orcamento orc",
                            "left join vendedores ve on ve.codigo=orc.fkvendedor", "left join transportadora tra on tra.codigo=orc.fk_transp",
                            "where ", "orc.fkempresa=:codigo", "/*where*/", "/*ordem*/"});
    qryOrcamento.setUpdateTable("ORCAMENTO");
    // PR_VENDA is read from the product, so it shows the product's present price and changes with
    // it.
    registra(qryItensO, {"select oi.*, pro.descricao produto, pro.pr_venda, pro.unidade, pro.localizacao, pro.referencia, gr.descricao grade",
                         "from orcamento_item oi", "left join produto pro on pro.codigo=oi.fk_produto",
                         "left join produto_grade gr on gr.codigo=oi.fk_grade", "where", "oi.fk_orcamento=:codigo", "order by oi.item"});
    qryItensO.setUpdateTable("ORCAMENTO_ITEM");
    registra(qryPedidoM, {"select * from pedido_master", "where", "tipo=:tipo", "/*where*/"});
    registra(qryPedidoD, {"select * from pedido_detalhe", "where", "fk_pedido=:codigo", "order by item"});
    registra(qryCobranca, {"select * from pessoa_cobranca", "where", "fk_pessoa=:codigo"});
    registra(qryEntrega, {"select * from pessoa_entrega", "where", "fk_pessoa=:codigo"});
    registra(qryCompra, {"select co.*, pes.razao from compra co", "left join pessoa pes on pes.codigo=co.fornecedor", "where", "co.empresa=:id"});
    qryCompra.setUpdateTable("COMPRA");
    registra(qryAcerta, {"select * from acerta_estoque ae", "where", "codigo=-1"});
    registra(qryXmlMaster, {"SELECT * FROM XML_MASTER", "where", "empresa=:id and", "fk_usuario=:usu"});
    registra(QryXmlDetail, {"SELECT * FROM XML_DETAIL", "WHERE ", "FK_XML_MASTER=:ID and", "fkempresa=:emp", "order by codigo"});
    // The supplier's product code is searched together with the supplier and the company, as two
    // suppliers may use the same code.
    registra(qryXMLProduto, {"select * from XMLPRODUTO", "where", "ID_FORNECEDOR=:cod and", "ID_PRODUTO_FORN=:prod and", "fkempresa=:id"});

    // SPED staging of one run or company, bank slips, outbox.
    registra(qrySped, {"select * from sped", "where", "fk_empresa=:empresa", "order by codigo"});
    registra(qrySped_Config, {"select * from sped_config", "where", "fk_empresa=:empresa"});
    registra(qrySped_Produto, {"select * from sped_produtos", "where", "fk_sped=:sped"});
    registra(qrySped_Participante, {"select * from sped_participantes", "where", "fk_sped=:sped"});
    registra(qrySped_Unidade, {"select * from sped_unidade", "where", "fk_sped=:sped"});
    registra(qrySped_H010, {"select * from sped_h010", "where", "fk_h005=:h005"});
    registra(qrySped_C100, {"select * from sped_c100", "where", "fk_sped=:sped"});
    // C170 and C190 hang from a C100 row, not from the run: position qrySped_C100 first, then bind
    // its key to both and reopen them when it moves.
    registra(qrySped_C170, {"select * from sped_c170", "where", "fk_c100=:c100"});
    registra(qrySped_C190, {"select * from sped_c190", "where", "fk_c100=:c100"});
    registra(qryBoletoGerenciador, {"select * from boleto_gerenciador", "where", "codigo=:codigo"});
    registra(qryBoletoParam, {"select * from boleto_parametros", "where", "fk_empresa=:empresa"});
    // InsereMensagemZap does not pass through this dataset; it inserts with a statement of its
    // own.
    registra(qryMensagemZap, {"select * from mensagem_zap", "where", "codigo=-1"});
}

} // namespace core
