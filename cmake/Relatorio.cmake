# The report templates of Relatorio/ beside the executables as the programs' Relatorio folder
# (bin/Relatorio); the programs that print depend on the target.
rida_copy_beside_programs(relatorios ${PROJECT_SOURCE_DIR}/Relatorio Relatorio)
