# Fails with MESSAGE: stands in for a test whose tool is not installed.
message(FATAL_ERROR "${MESSAGE}")
