// A month of 10,000 documents of 5 items each (purchases, entry and exit NF-e, NFC-e) with 2,000
// products and 500 people for company 1, March 2026, and its SPED run row 1: the SPED benchmarks'
// shared data, written by the engine itself so that the set-up takes seconds.
#pragma once

#include "EsquemaBench.h"

#include "support/TestDatabase.h"

#include <memory>

namespace benchsupport {

// Fills a whole month in one Firebird EXECUTE BLOCK, sent to the server as a single statement. The
// company, the people and the products are inserted before the documents that point at them. Then
// 2,500 rounds each add a purchase, an exit NF-e, an entry NF-e and an NFC-e with five items
// apiece, which makes 10,000 documents and 50,000 items. Keys, dates and references are computed
// from the loop counters, so each new database gets the same rows. bancoComMassaSped applies the
// schema, runs the block, commits and hands the database over.
inline const char *const kMassaSped = R"(execute block as
declare i integer; declare j integer; declare d date;
begin
  insert into empresa (codigo, razao, id_cidade) values (1, 'EMPRESA', 4106902);
  i = 1;
  while (i <= 500) do begin
    insert into pessoa (codigo, empresa, tipo, cnpj, ie, razao, endereco, codmun, cli, fun, forn, adm, fab, tran,
      ativo, dt_cadastro) values (:i + 10, 1, 'JURIDICA', lpad(:i, 14, '0'), '123', 'PESSOA ' || :i, 'RUA', 4106902,
      'S', 'N', 'S', iif(:i <= 5, 'S', 'N'), 'N', 'N', 'S', '2026-01-02');
    i = i + 1;
  end
  i = 1;
  while (i <= 2000) do begin
    insert into produto (codigo, empresa, descricao, tipo, grupo, unidade, dt_cadastro, ult_compra, ult_compra_anterior,
      pr_custo, margem, pr_venda, pr_custo_anterior, pr_venda_anterior, qtd_atual, qtd_min, ncm, aliq_icm, aliq_pis,
      aliq_cof, csticms, csosn, codbarra) values (:i, 1, 'PRODUTO ' || :i, '00-REVENDA', 1, 'UN', '2026-01-02', 0, 0,
      10, 0, 20, 0, 0, 0, 0, '22021000', 18, 0, 0, '000', '102', '789' || :i);
    i = i + 1;
  end
  i = 1;
  while (i <= 2500) do begin
    d = dateadd(mod(:i, 28) day to date '2026-03-01');
    insert into compra (id, empresa, dtentrada, dtemissao, fornecedor, modelo, serie, nr_nota, status, gera_cp, gera_es,
      ajusta_pv, ajusta_pc, leuxml, ehfiscal, subtotal, frete, despesas, seguro, desconto, base_icm, total_icm, base_st,
      total_st, base_ipi, total_ipi, base_pis, total_pis, base_cof, total_cof, total) values (:i, 1, :d, :d,
      mod(:i, 500) + 11, '55', '1', :i, 'F', 'N', 'N', 'N', 'N', 'N', 'S', 50, 0, 0, 0, 0, 50, 9, 0, 0, 0, 0, 0, 0, 0,
      0, 50);
    insert into nfe_master (codigo, numero, serie, modelo, situacao, data_emissao, fkempresa, id_emitente, id_cliente,
      cfop, movimento, subtotal, total, baseicms, totalicms) values (:i, :i, '1', '55', '2', :d, 1, 1, mod(:i, 500) + 11,
      5102, 'S', 50, 50, 50, 9);
    insert into nfe_master (codigo, numero, serie, modelo, situacao, data_emissao, fkempresa, id_emitente, id_cliente,
      cfop, movimento, subtotal, total, baseicms, totalicms) values (:i + 2500, :i + 2500, '1', '55', '2', :d, 1, 1,
      mod(:i, 500) + 11, 1202, 'E', 50, 50, 50, 9);
    insert into nfce_master (codigo, numero, serie, modelo, situacao, data_emissao, fkempresa, id_emitente, subtotal,
      total, baseicms, totalicms) values (:i, :i, '1', '65', 'T', :d, 1, 1, 50, 50, 50, 9);
    j = 1;
    while (j <= 5) do begin
      insert into compra_itens (id, fk_compra, empresa, item, fk_produto, cfop, cst_icm, qtd, vl_unitario, vl_item,
        base_icms, aliq_icms, vl_icms, base_st, vl_st, base_ipi, aliq_ipi, vl_ipi, base_pis, aliq_pis, vl_pis, base_cof,
        aliq_cof, vl_cof, frete1, despesa, seguro, desconto, cst_pis, cst_cof) values (:i * 10 + :j, :i, 1, :j,
        mod(:i * 5 + :j, 2000) + 1, '1102', '000', 1, 10, 10, 10, 18, 1.8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        '01', '01');
      insert into nfe_detalhe (codigo, fknfe, item, id_produto, cfop, cst, unidade, qtd, total, base_icms, aliq_icms,
        valor_icms, cst_pis, cst_cofins) values (:i * 10 + :j, :i, :j, mod(:i * 7 + :j, 2000) + 1, '5102', '000', 'UN',
        1, 10, 10, 18, 1.8, '01', '01');
      insert into nfe_detalhe (codigo, fknfe, item, id_produto, cfop, cst, unidade, qtd, total, base_icms, aliq_icms,
        valor_icms, cst_pis, cst_cofins) values (:i * 10 + :j + 100000, :i + 2500, :j, mod(:i * 3 + :j, 2000) + 1,
        '1202', '000', 'UN', 1, 10, 10, 18, 1.8, '01', '01');
      insert into nfce_detalhe (codigo, fkvenda, item, id_produto, cfop, cst, unidade, qtd, valor_item, vdesconto,
        base_icms, aliq_icms, valor_icms, cst_pis, cst_cofins) values (:i * 10 + :j, :i, :j, mod(:i * 11 + :j, 2000) + 1,
        '5102', '000', 'UN', 1, 10, 0, 10, 18, 1.8, '01', '01');
      j = j + 1;
    end
    i = i + 1;
  end
  insert into sped (codigo, fk_empresa, data_ini, data_fim) values (1, 1, '2026-03-01', '2026-03-31');
end)";

// A new database with the schema and the month above.
inline std::unique_ptr<testsupport::TestDatabase> bancoComMassaSped()
{
    auto banco = std::make_unique<testsupport::TestDatabase>();
    // The connection belongs to the database object; returning the unique_ptr moves only the
    // pointer, so the object stays where it is and the caller becomes its owner.
    db::Connection &c = banco->connection();
    // The block only inserts, into tables that must already exist, and its codes are fixed, so it
    // is meant for a database that does not hold them yet.
    aplicaEsquema(c);
    // Round 30 shows the arithmetic: mod(30, 28) is 2, so its documents are dated 3 March; the
    // purchase and both NF-e go to person 41, within the codes 11 to 510 the people loop wrote.
    // The exit note's items are 301 to 305. The entry note is 2530 with items 100301 to 100305,
    // clear of 25005, the highest exit item. Five items of 10 with 1.8 of ICMS give the 50 and 9
    // in each document's header, so item values and header totals must change together.
    c.run(QString::fromLatin1(kMassaSped), {}); // positional: the block's own :variables are no parameters
    // Until this commit the month is visible only to the transaction that wrote it; a benchmark
    // reading through another connection would find empty tables.
    c.commit();
    return banco;
}

} // namespace benchsupport
