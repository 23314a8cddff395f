#!/usr/bin/env bash
# Prints the folder that holds the unpacked JUCE 8.0.6 tree (outside the repository, shared by clones).
echo "${TOLLYVANDREL_DEPS_DIR:-${HOME:-/root}/.cache/tollyvandrel}/juce-8.0.6"
