# Writes the file ENTRADA into a C++ source SAIDA as the array zuno::NOME and its size
# zuno::TAM_NOME, so that the program carries it: cmake -DENTRADA=pt_BR.mo
# -DSAIDA=catalogo.cpp -DNOME=CATALOGO_PT -P tools/embute.cmake
file(READ "${ENTRADA}" bytes HEX)
string(LENGTH "${bytes}" digitos)
math(EXPR tamanho "${digitos} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${SAIDA}.novo"
     "// Made by tools/embute.cmake from ${NOME_ENTRADA}; not edited by hand.\n"
     "#include <cstddef>\n\n"
     "namespace zuno {\n\n"
     "extern const unsigned char ${NOME}[];\n"
     "extern const std::size_t TAM_${NOME};\n"
     "const unsigned char ${NOME}[] = {\n${bytes}\n};\n"
     "const std::size_t TAM_${NOME} = ${tamanho};\n\n"
     "}  // namespace zuno\n")
file(COPY_FILE "${SAIDA}.novo" "${SAIDA}" ONLY_IF_DIFFERENT)
file(REMOVE "${SAIDA}.novo")
