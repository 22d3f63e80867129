# The quiz's reader: a quiz picto's template with its media record and quiz
# list, then a line "=====" and the digits turned on the number lock. Seeds are
# the demo site's quiz pictos (fuzz/seeds/quiz):
#   build/fuzz/fuzz/quiz_fuzz -dict=fuzz/games/quiz.dict -max_total_time=60 \
#     build/fuzz/corpus-quiz fuzz/seeds/quiz
add_executable(quiz_fuzz games/quiz_fuzz.cpp)
target_compile_options(quiz_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(quiz_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(quiz_fuzz PRIVATE vestige_games vestige_headless)
